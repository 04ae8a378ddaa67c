#include "pdf/PdfSigningKey.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <cstdio>

#include "text/Error.h"

namespace bp::exporter {
namespace {

template <auto Free>
struct Deleter {
    template <typename T>
    void operator()(T* pointer) const { Free(pointer); }
};

using Bio = std::unique_ptr<BIO, Deleter<BIO_free>>;
using Cms = std::unique_ptr<CMS_ContentInfo, Deleter<CMS_ContentInfo_free>>;
using Pkcs12 = std::unique_ptr<PKCS12, Deleter<PKCS12_free>>;

void freeCertificates(STACK_OF(X509) * certificates) { sk_X509_pop_free(certificates, X509_free); }

// OpenSSL's own reason for the last failure, for the message.
std::string openSslReason() {
    const unsigned long code = ERR_peek_last_error();
    ERR_clear_error();
    if (code == 0) return "unknown reason";
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

}  // namespace

struct PdfSigningKey::Keys {
    std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>> key;
    std::unique_ptr<X509, Deleter<X509_free>> certificate;
    std::unique_ptr<STACK_OF(X509), Deleter<freeCertificates>> chain;
};

PdfSigningKey::PdfSigningKey(const std::string& p12Path, const std::string& passphrase)
    : keys_(std::make_unique<Keys>()) {
    std::unique_ptr<FILE, Deleter<std::fclose>> file(std::fopen(p12Path.c_str(), "rb"));
    if (!file) throw Error("Cannot open the signing key file " + p12Path);
    Pkcs12 p12(d2i_PKCS12_fp(file.get(), nullptr));
    if (!p12) throw Error("The signing key file " + p12Path + " is no PKCS#12 file: " + openSslReason());
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    STACK_OF(X509)* chain = nullptr;
    if (PKCS12_parse(p12.get(), passphrase.c_str(), &key, &certificate, &chain) != 1) {
        throw Error("Cannot read the signing key file " + p12Path +
                    " (wrong passphrase?): " + openSslReason());
    }
    keys_->key.reset(key);
    keys_->certificate.reset(certificate);
    keys_->chain.reset(chain);
    if (!key || !certificate)
        throw Error("The signing key file " + p12Path + " holds no key with its certificate");
}

PdfSigningKey::~PdfSigningKey() = default;

std::string PdfSigningKey::signDetached(std::string_view data) const {
    // CMS_CADES adds the signing-certificate-v2 attribute; no S/MIME capabilities in a PDF.
    constexpr unsigned kFlags = CMS_DETACHED | CMS_BINARY | CMS_PARTIAL | CMS_NOSMIMECAP | CMS_CADES;
    Bio in(BIO_new_mem_buf(data.data(), static_cast<int>(data.size())));
    Cms cms(CMS_sign(nullptr, nullptr, keys_->chain.get(), nullptr, kFlags));
    if (!in || !cms ||
        !CMS_add1_signer(cms.get(), keys_->certificate.get(), keys_->key.get(), EVP_sha256(), kFlags) ||
        CMS_final(cms.get(), in.get(), nullptr, kFlags) != 1) {
        throw Error("Cannot sign the PDF: " + openSslReason());
    }
    unsigned char* der = nullptr;
    const int length = i2d_CMS_ContentInfo(cms.get(), &der);
    if (length <= 0) throw Error("Cannot sign the PDF: " + openSslReason());
    std::string out(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
    OPENSSL_free(der);
    return out;
}

std::string PdfSigningKey::signerName() const {
    char name[256] = {};
    X509_NAME_get_text_by_NID(X509_get_subject_name(keys_->certificate.get()), NID_commonName, name,
                              sizeof name);
    return name;
}

}  // namespace bp::exporter
