#pragma once
// Whether a certificate can make signatures a verifier accepts, checked once when the key is
// loaded: valid at the signing time, a key usage that allows signatures, and a chain that
// builds to a root the company gave (in the key file or a chain file).
#include <ctime>
#include <string>

#include "pdf/OpenSslHandles.h"

namespace bp::pdf {

// Longest chain from the signer to its root that is accepted; real ones have three or four.
inline constexpr int kMaxChainDepth = 6;

// Certificates from a PEM file. Throws bp::Error naming the file.
CertificatesHandle certificatesFromPem(const std::string& path);

// The certificates a signature carries beside the signer's: its chain up to and with the root,
// built from offered (the key file's and the chain file's). Throws bp::Error with one line
// saying what a verifier would reject.
CertificatesHandle checkedChain(X509* signer, STACK_OF(X509) * offered, std::time_t signingTime);

// The subject's common name, for messages.
std::string commonNameOf(X509* certificate);

}  // namespace bp::pdf
