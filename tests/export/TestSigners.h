#pragma once
// Keys, certificates and PKCS#12 files made in the test, for signer files a verifier accepts
// or rejects: validity, key usage, chains, key types, old ciphers.
#include <string>
#include <vector>

#include "pdf/OpenSslHandles.h"

namespace bp::test {

enum class KeyKind { Ec, Rsa, Ed25519 };
enum class PkcsCipher { Aes, LegacyRc2 };

struct Signer {
    pdf::KeyHandle key;
    pdf::CertificateHandle certificate;
};

struct CertificateProfile {
    std::string commonName;
    KeyKind key = KeyKind::Ec;
    int validFromDays = -1;  // from now
    int validToDays = 30;
    const char* keyUsage = "digitalSignature,nonRepudiation";  // nullptr: no extension
    bool authority = false;
    const char* extendedKeyUsage = nullptr;  // "critical,timeStamping" for an authority's signer
    std::string ocspUrl = {};                // an AIA entry naming the OCSP responder
};

// Signed by issuer, or by itself when there is none.
Signer makeSigner(const CertificateProfile& profile, const Signer* issuer = nullptr);

// A PKCS#12 file of the signer and the certificates beside it.
void writePkcs12(const std::string& path, const Signer& signer, const std::vector<const Signer*>& chain,
                 const std::string& passphrase, PkcsCipher cipher = PkcsCipher::Aes);
void writePem(const std::string& path, const std::vector<const Signer*>& certificates);
void writeKeyPem(const std::string& path, const Signer& signer);

}  // namespace bp::test
