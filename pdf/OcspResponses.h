#pragma once
// OCSP responses for the certificates of a signer's chain, for the validation data of a PAdES
// B-LT signature. Each response is outside input and checked before it is kept.
#include <string>
#include <vector>

#include "pdf/OpenSslHandles.h"

namespace bp::pdf {

// A certificate and the one that issued it, as the chain stands.
struct IssuedCertificate {
    X509* certificate;
    X509* issuer;
};

// The DER of one response per certificate (the signer's first), asked of the responder the
// certificate names (its AIA OCSP entry), or for the signer's of signerResponderUrl when given; a
// certificate that names none gets none. A response must be successful, signed by the issuer or
// a responder it certified, answer the request's nonce, be current and say the certificate is
// good.
// Throws bp::Error with one line saying what is wrong.
std::vector<std::string> ocspResponsesFor(const std::vector<IssuedCertificate>& certificates,
                                          const std::string& signerResponderUrl);

}  // namespace bp::pdf
