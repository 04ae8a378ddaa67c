#include "pdf/PdfSigningKey.h"

#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "text/Error.h"

namespace bp::exporter {
namespace {

template <auto Free>
struct Deleter {
    template <typename T>
    void operator()(T* pointer) const {
        Free(pointer);
    }
};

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

std::string sha256(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw Error("Cannot sign the PDF: " + openSslReason());
    return {reinterpret_cast<const char*>(digest), length};
}

// The attributes CMS_final would add, but for the signing time: the content type and the digest.
void addDigestAttributes(CMS_SignerInfo* signer, const std::string& digest) {
    if (CMS_signed_add1_attr_by_NID(signer, NID_pkcs9_contentType, V_ASN1_OBJECT, OBJ_nid2obj(NID_pkcs7_data),
                                    -1) != 1 ||
        CMS_signed_add1_attr_by_NID(signer, NID_pkcs9_messageDigest, V_ASN1_OCTET_STRING, digest.data(),
                                    static_cast<int>(digest.size())) != 1)
        throw Error("Cannot sign the PDF: " + openSslReason());
}

std::string derLength(std::size_t length) {
    std::string out;
    if (length < 0x80) return std::string(1, static_cast<char>(length));
    for (std::size_t rest = length; rest > 0; rest >>= 8)
        out.insert(out.begin(), static_cast<char>(rest & 0xff));
    return static_cast<char>(0x80 | out.size()) + out;
}

// What the signature covers: the signed attributes as a DER SET OF, members in the order of
// their encodings, as a verifier encodes them again.
std::string signedAttributes(CMS_SignerInfo* signer) {
    std::vector<std::string> members;
    for (int i = 0; i < CMS_signed_get_attr_count(signer); ++i) {
        unsigned char* der = nullptr;
        const int length = i2d_X509_ATTRIBUTE(CMS_signed_get_attr(signer, i), &der);
        if (length <= 0) throw Error("Cannot sign the PDF: " + openSslReason());
        members.emplace_back(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
        OPENSSL_free(der);
    }
    std::sort(members.begin(), members.end());
    std::string content;
    for (const std::string& member : members) content += member;
    return '\x31' + derLength(content.size()) + content;
}

std::string signWithKey(const std::string& data, EVP_PKEY* key) {
    std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX_free>> context(EVP_MD_CTX_new());
    std::size_t length = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key) != 1 ||
        EVP_DigestSign(context.get(), nullptr, &length, bytes, data.size()) != 1)
        throw Error("Cannot sign the PDF: " + openSslReason());
    std::string signature(length, '\0');
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length, bytes,
                       data.size()) != 1)
        throw Error("Cannot sign the PDF: " + openSslReason());
    signature.resize(length);
    return signature;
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
    // CMS_PARTIAL: the signed attributes are finished and signed below, not by CMS_final, which
    // would add a signing-time attribute that a PAdES signature must not carry.
    constexpr unsigned kFlags = CMS_DETACHED | CMS_BINARY | CMS_PARTIAL | CMS_NOSMIMECAP | CMS_CADES;
    Cms cms(CMS_sign(nullptr, nullptr, keys_->chain.get(), nullptr, kFlags));
    CMS_SignerInfo* signer =
        cms ? CMS_add1_signer(cms.get(), keys_->certificate.get(), keys_->key.get(), EVP_sha256(), kFlags)
            : nullptr;
    if (!signer || CMS_set_detached(cms.get(), 1) != 1)
        throw Error("Cannot sign the PDF: " + openSslReason());
    addDigestAttributes(signer, sha256(data));
    const std::string signature = signWithKey(signedAttributes(signer), keys_->key.get());
    if (ASN1_STRING_set(CMS_SignerInfo_get0_signature(signer), signature.data(),
                        static_cast<int>(signature.size())) != 1)
        throw Error("Cannot sign the PDF: " + openSslReason());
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
