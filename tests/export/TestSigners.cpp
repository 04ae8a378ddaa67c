/*
 * Makes keys and certificates in memory with OpenSSL and writes them out as PKCS#12 or PEM files.
 * A chain is built from the root down, because makeSigner needs the finished issuer's certificate
 * and key to sign the next one. A failed extension, signature, PKCS#12 build or file opening
 * throws std::runtime_error.
 */
#include "tests/export/TestSigners.h"

#include <openssl/pem.h>
#include <openssl/provider.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <stdexcept>

namespace bp::test {
namespace {

constexpr long kSecondsPerDay = 24L * 60 * 60;
constexpr int kRsaBits = 2048;

pdf::KeyHandle makeKey(KeyKind kind) {
    switch (kind) {
    case KeyKind::Rsa:
        return pdf::KeyHandle(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(kRsaBits)));
    case KeyKind::Ed25519: return pdf::KeyHandle(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    case KeyKind::Ec: break;
    }
    return pdf::KeyHandle(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
}

void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension) throw std::runtime_error("cannot make a certificate extension");
    // X509_add_ext stores a copy at the end of the list, so the original is still freed here.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

std::unique_ptr<FILE, pdf::OpenSslDeleter<std::fclose>> openForWriting(const std::string& path) {
    std::unique_ptr<FILE, pdf::OpenSslDeleter<std::fclose>> file(std::fopen(path.c_str(), "wb"));
    if (!file) throw std::runtime_error("cannot write " + path);
    return file;
}

}  // namespace

Signer makeSigner(const CertificateProfile& profile, const Signer* issuer) {
    // Shared by all calls in the process, so certificates of one issuer get different serial
    // numbers.
    static long serial = 1;
    Signer signer{makeKey(profile.key), pdf::CertificateHandle(X509_new())};
    X509* certificate = signer.certificate.get();
    // The version field counts from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial++);
    // Days are turned into seconds from now: the default of -1 gives -86400, a certificate already
    // valid since yesterday.
    X509_gmtime_adj(X509_getm_notBefore(certificate), profile.validFromDays * kSecondsPerDay);
    X509_gmtime_adj(X509_getm_notAfter(certificate), profile.validToDays * kSecondsPerDay);
    X509_set_pubkey(certificate, signer.key.get());
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(profile.commonName.c_str()), -1, -1, 0);
    // Without an issuer the certificate stands in as its own, which is why its subject name has to
    // be set before the issuer name is copied from it.
    X509* issuerCertificate = issuer ? issuer->certificate.get() : certificate;
    X509_set_issuer_name(certificate, X509_get_subject_name(issuerCertificate));
    addExtension(certificate, issuerCertificate, NID_basic_constraints,
                 profile.authority ? "critical,CA:TRUE" : "CA:FALSE");
    if (profile.keyUsage) addExtension(certificate, issuerCertificate, NID_key_usage, profile.keyUsage);
    if (profile.extendedKeyUsage)
        addExtension(certificate, issuerCertificate, NID_ext_key_usage, profile.extendedKeyUsage);
    if (!profile.ocspUrl.empty())
        addExtension(certificate, issuerCertificate, NID_info_access,
                     ("OCSP;URI:" + profile.ocspUrl).c_str());
    EVP_PKEY* signingKey = issuer ? issuer->key.get() : signer.key.get();
    // Ed25519 takes no separate digest, so X509_sign must get a null one. The signing key decides,
    // not the new key: an Ed25519 certificate under an RSA issuer is signed with SHA-256.
    const EVP_MD* digest = EVP_PKEY_get_base_id(signingKey) == EVP_PKEY_ED25519 ? nullptr : EVP_sha256();
    // Signing comes last because the signature covers the fields and extensions set above.
    if (X509_sign(certificate, signingKey, digest) <= 0)
        throw std::runtime_error("cannot sign a certificate");
    return signer;
}

void writePkcs12(const std::string& path, const Signer& signer, const std::vector<const Signer*>& chain,
                 const std::string& passphrase, PkcsCipher cipher) {
    pdf::CertificatesHandle others(sk_X509_new_null());
    for (const Signer* other : chain) {
        // sk_X509_push takes no reference itself, so one is added for the stack's entry, apart
        // from the Signer's own.
        X509_up_ref(other->certificate.get());
        sk_X509_push(others.get(), other->certificate.get());
    }
    int nid = 0;  // the default: AES-256
    if (cipher == PkcsCipher::LegacyRc2) {
        // Made here with the legacy provider; the program under test does not load it.
        static OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
        // Loading a provider explicitly keeps OpenSSL from loading the default one by itself, so
        // it is loaded here too. Both stay loaded for the rest of the process.
        static OSSL_PROVIDER* standard = OSSL_PROVIDER_load(nullptr, "default");
        if (!legacy || !standard) throw std::runtime_error("no legacy provider to make an RC2 file");
        nid = NID_pbe_WithSHA1And40BitRC2_CBC;
    }
    pdf::Pkcs12Handle p12(PKCS12_create(passphrase.c_str(), "signer", signer.key.get(),
                                        signer.certificate.get(), others.get(), nid, nid, 0, 0, 0));
    if (!p12) throw std::runtime_error("cannot make a PKCS#12 file");
    // Opened only once the PKCS#12 structure exists, so a failed build leaves an existing file
    // untouched.
    auto file = openForWriting(path);
    i2d_PKCS12_fp(file.get(), p12.get());
}

void writePem(const std::string& path, const std::vector<const Signer*>& certificates) {
    auto file = openForWriting(path);
    for (const Signer* signer : certificates) PEM_write_X509(file.get(), signer->certificate.get());
}

void writeKeyPem(const std::string& path, const Signer& signer) {
    auto file = openForWriting(path);
    // With no cipher given, the private key is written unencrypted and needs no passphrase to
    // read.
    PEM_write_PrivateKey(file.get(), signer.key.get(), nullptr, nullptr, 0, nullptr, nullptr);
}

}  // namespace bp::test
