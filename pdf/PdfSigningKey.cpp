/*
 * Loads a signing key with its certificate chain and makes detached CMS signatures with it,
 * building the signed attributes itself so that no signing time gets in. Construction parses the
 * PKCS#12 file, checks key type and chain, encodes the certificate attribute once and then makes a
 * test signature, whose size decides how much room a PDF reserves. Each signature runs the same
 * path: digest the pieces, add the attributes, sign their sorted DER, then time-stamp the
 * signature value if an authority is set. Adding an authority makes signatures longer, so the room
 * is measured again. OpenSSL failures end as Error with the library's reason.
 */
#include "pdf/PdfSigningKey.h"

#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/ess.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <utility>
#include <vector>

#include "pdf/DocumentSecurityStore.h"
#include "pdf/OcspResponses.h"
#include "pdf/SignerCertificate.h"
#include "pdf/TimestampAuthority.h"
#include "text/Error.h"

namespace bp::pdf {
namespace {

// The pieces hashed where they lie: a signed file is hashed around its signature's hole, not copied.
std::string sha256(std::initializer_list<std::string_view> pieces) {
    std::unique_ptr<EVP_MD_CTX, OpenSslDeleter<EVP_MD_CTX_free>> context(EVP_MD_CTX_new());
    // One flag carries the outcome through: after a failure the && skips the remaining calls, and
    // a null context is never used.
    bool hashed = context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) == 1;
    for (std::string_view piece : pieces)
        hashed = hashed && EVP_DigestUpdate(context.get(), piece.data(), piece.size()) == 1;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    if (!hashed || EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        throw Error("Cannot sign the PDF: " + openSslReason());
    // The length is passed along because a digest is binary and may contain zero bytes.
    return {reinterpret_cast<const char*>(digest), length};
}

// The attributes CMS_final would add, but for the signing time: the content type and the digest.
void addDigestAttributes(CMS_SignerInfo* signer, const std::string& digest) {
    // Length -1 hands the value over as an OpenSSL object; the digest below is given as raw bytes
    // with its size.
    if (CMS_signed_add1_attr_by_NID(signer, NID_pkcs9_contentType, V_ASN1_OBJECT, OBJ_nid2obj(NID_pkcs7_data),
                                    -1) != 1 ||
        CMS_signed_add1_attr_by_NID(signer, NID_pkcs9_messageDigest, V_ASN1_OCTET_STRING, digest.data(),
                                    static_cast<int>(digest.size())) != 1)
        throw Error("Cannot sign the PDF: " + openSslReason());
}

// A DER length: below 128 one byte, else a count byte with the high bit set and then the length,
// high byte first. 100 gives 64, and 300 (0x12C) gives 82 01 2C in hex.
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
        // A null pointer makes OpenSSL allocate the buffer, which is copied and then freed here.
        unsigned char* der = nullptr;
        const int length = i2d_X509_ATTRIBUTE(CMS_signed_get_attr(signer, i), &der);
        if (length <= 0) throw Error("Cannot sign the PDF: " + openSslReason());
        members.emplace_back(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
        OPENSSL_free(der);
    }
    // std::string compares its characters as unsigned bytes, which is the order DER asks of a SET
    // OF.
    std::sort(members.begin(), members.end());
    std::string content;
    for (const std::string& member : members) content += member;
    // 0x31 is the SET tag. Within the CMS the attributes stand under an implicit context tag, but
    // the signature is defined over them with this one.
    return '\x31' + derLength(content.size()) + content;
}

std::string signWithKey(const std::string& data, EVP_PKEY* key) {
    std::unique_ptr<EVP_MD_CTX, OpenSslDeleter<EVP_MD_CTX_free>> context(EVP_MD_CTX_new());
    std::size_t length = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    // The first EVP_DigestSign has no output buffer and only asks for the greatest length; the
    // second one signs.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key) != 1 ||
        EVP_DigestSign(context.get(), nullptr, &length, bytes, data.size()) != 1)
        throw Error("Cannot sign the PDF: " + openSslReason());
    std::string signature(length, '\0');
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length, bytes,
                       data.size()) != 1)
        throw Error("Cannot sign the PDF: " + openSslReason());
    // The second call sets the real length. An ECDSA signature may be shorter than the greatest
    // size, and the spare zero bytes must not go into the CMS.
    signature.resize(length);
    return signature;
}

// The signing-certificate-v2 attribute (the certificate's SHA-256 and its issuer and serial) as
// CMS_CADES would add it, made once for the key rather than once a signature.
std::string signingCertificateAttribute(X509* certificate) {
    std::unique_ptr<ESS_SIGNING_CERT_V2, OpenSslDeleter<ESS_SIGNING_CERT_V2_free>> attribute(
        OSSL_ESS_signing_cert_v2_new_init(EVP_sha256(), certificate, nullptr, 1));
    unsigned char* der = nullptr;
    // A failed construction counts as length 0, so it meets the same error as a failed encoding.
    const int length = attribute ? i2d_ESS_SIGNING_CERT_V2(attribute.get(), &der) : 0;
    if (length <= 0) throw Error("Cannot read the signing certificate: " + openSslReason());
    std::string out(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
    OPENSSL_free(der);
    return out;
}

// The signature time-stamp: a token over the signature value, beside the signature, unsigned.
// A SEQUENCE attribute value is taken as its whole encoding: the token's ContentInfo.
void addTimestamp(CMS_SignerInfo* signer, const std::string& token) {
    if (CMS_unsigned_add1_attr_by_NID(signer, NID_id_smime_aa_timeStampToken, V_ASN1_SEQUENCE, token.data(),
                                      static_cast<int>(token.size())) != 1)
        throw Error("Cannot sign the PDF: " + openSslReason());
}

std::string derOf(X509* certificate) {
    unsigned char* der = nullptr;
    const int length = i2d_X509(certificate, &der);
    if (length <= 0) throw Error("Cannot read the signing certificate: " + openSslReason());
    std::string out(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
    OPENSSL_free(der);
    return out;
}

// Room beyond the test signature: an ECDSA signature's length varies by a few bytes.
constexpr std::size_t kSignatureSlackBytes = 512;
// The room is rounded up to whole steps of this size.
constexpr std::size_t kRoomStepBytes = 1024;

Pkcs12Handle readPkcs12(const std::string& path) {
    std::unique_ptr<FILE, OpenSslDeleter<std::fclose>> file(std::fopen(path.c_str(), "rb"));
    if (!file) throw Error("Cannot open the signing key file ", path);
    Pkcs12Handle p12(d2i_PKCS12_fp(file.get(), nullptr));
    if (!p12) throw Error("The signing key file ", path, " is no PKCS#12 file: " + openSslReason());
    return p12;
}

// Keys this signature format takes; others (Ed25519) have no SHA-256 signature in CMS here.
void checkKeyType(EVP_PKEY* key, const std::string& path) {
    // The name may be missing for a type OpenSSL has no short name for; the message then just says
    // "a key".
    const int type = EVP_PKEY_get_base_id(key);
    if (type == EVP_PKEY_RSA || type == EVP_PKEY_EC) return;
    const char* name = OBJ_nid2sn(type);
    throw Error("The signing key file ", path,
                " holds " + (name ? std::string("an ") + name : "a") +
                    " key; PDF signatures here take RSA or ECDSA keys");
}

}  // namespace

// Kept out of the header so that its users need no OpenSSL types. The chain leaves out the
// signer's own certificate, which is held beside it.
struct PdfSigningKey::Keys {
    KeyHandle key;
    CertificateHandle certificate;
    CertificatesHandle chain;
    std::string signingCertificate;  // the DER of its signed attribute's value
};

PdfSigningKey::PdfSigningKey(const SignerFiles& files, const std::string& passphrase, std::time_t signingTime)
    : keys_(std::make_unique<Keys>()) {
    const std::string& path = files.p12Path;
    Pkcs12Handle p12 = readPkcs12(path);
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    STACK_OF(X509)* offered = nullptr;
    if (PKCS12_parse(p12.get(), passphrase.c_str(), &key, &certificate, &offered) != 1) {
        // Fetched before the MAC check, which works with the same OpenSSL error queue.
        const std::string reason = openSslReason();
        // The passphrase opens the file's seal but not its bags: a cipher OpenSSL no longer offers.
        if (PKCS12_verify_mac(p12.get(), passphrase.c_str(), -1) == 1) {
            // The message below does not use the queue, so it is emptied lest old entries turn up
            // in a later error.
            ERR_clear_error();
            throw Error("Cannot read the signing key file ", path,
                        ": this PKCS#12 uses an old cipher; re-export it with AES");
        }
        throw Error("Cannot read the signing key file ", path, " (wrong passphrase?): " + reason);
    }
    // The handles take over the raw pointers before any further check, so a throw from here on
    // still frees them.
    keys_->key.reset(key);
    keys_->certificate.reset(certificate);
    // An empty stack stands in where the file offers no certificates, so the PEM ones can be
    // pushed onto it.
    CertificatesHandle offeredCertificates(offered ? offered : sk_X509_new_null());
    // PKCS12_parse can succeed on a file that lacks a key or a matching certificate and then
    // leaves the pointer null.
    if (!key || !certificate)
        throw Error("The signing key file ", path, " holds no key with its certificate");
    checkKeyType(key, path);
    if (!files.chainPath.empty()) {
        // Shifting takes each certificate out of one stack and pushing hands it to the other, so
        // each keeps a single owner.
        CertificatesHandle more = certificatesFromPem(files.chainPath);
        while (X509* extra = sk_X509_shift(more.get())) sk_X509_push(offeredCertificates.get(), extra);
    }
    // Chain and attribute must be in place before the test signature, as signDetached reads both.
    keys_->chain = checkedChain(certificate, offeredCertificates.get(), signingTime);
    keys_->signingCertificate = signingCertificateAttribute(certificate);
    proveBySigning(path);
}

// Runs the real signing path once, so a key that cannot sign fails at loading and not at the first
// document. Sizing stands outside the try because its error already names the file.
void PdfSigningKey::proveBySigning(const std::string& path) {
    std::size_t size = 0;
    try {
        size = signDetached({"a test of the key"}).size();
    } catch (const Error& error) {
        throw Error::fromUtf8("The signing key file ", path, " cannot sign: " + error.message());
    }
    sizeRoom(size, {"The signing key file ", path});
}

void PdfSigningKey::sizeRoom(std::size_t size, const RoomSource& source) {
    // Adds the slack and rounds up to a full step: 3000 bytes become 3512 and then 4096. The
    // largest size that passes is 32256, which with 512 more is exactly 32768.
    room_ = (size + kSignatureSlackBytes + kRoomStepBytes - 1) / kRoomStepBytes * kRoomStepBytes;
    if (room_ > kMaxSignatureRoomBytes)
        throw Error(source.before, source.path,
                    " makes signatures of " + std::to_string(size) + " bytes with its chain, more than the " +
                        std::to_string(kMaxSignatureRoomBytes) + " a PDF here holds");
}

// The authority is stored first so that the test signature includes a token and the room allows
// for it. Not to be called while a document is being signed: signPdf reads the room once to leave
// the hole and again to fill it.
void PdfSigningKey::timestampWith(std::unique_ptr<TimestampAuthority> authority) {
    timestamps_ = std::move(authority);
    const std::size_t size = signDetached({"a test of the key"}).size();
    sizeRoom(size, {"The signing key with the time stamps of " + timestamps_->url(), {}});
}

// Defined here, where Keys and TimestampAuthority are complete types, as their unique_ptr members
// need.
PdfSigningKey::~PdfSigningKey() = default;

std::string PdfSigningKey::signDetached(std::initializer_list<std::string_view> pieces) const {
    // No S/MIME capabilities in a PDF; the signing-certificate-v2 attribute is the key's own.
    // CMS_PARTIAL: the signed attributes are finished and signed below, not by CMS_final, which
    // would add a signing-time attribute that a PAdES signature must not carry.
    constexpr unsigned kFlags = CMS_DETACHED | CMS_BINARY | CMS_PARTIAL | CMS_NOSMIMECAP;
    // No signer is passed, so this only sets up the structure with the chain's certificates;
    // CMS_add1_signer brings the signer's own.
    CmsHandle cms(CMS_sign(nullptr, nullptr, keys_->chain.get(), nullptr, kFlags));
    CMS_SignerInfo* signer =
        cms ? CMS_add1_signer(cms.get(), keys_->certificate.get(), keys_->key.get(), EVP_sha256(), kFlags)
            : nullptr;
    if (!signer || CMS_set_detached(cms.get(), 1) != 1)
        throw Error("Cannot sign the PDF: " + openSslReason());
    const std::string& certificate = keys_->signingCertificate;
    // Must come before the signing below, which covers the attributes present at that moment; one
    // added later would make the signature invalid.
    if (CMS_signed_add1_attr_by_NID(signer, NID_id_smime_aa_signingCertificateV2, V_ASN1_SEQUENCE,
                                    certificate.data(), static_cast<int>(certificate.size())) != 1)
        throw Error("Cannot sign the PDF: " + openSslReason());
    addDigestAttributes(signer, sha256(pieces));
    // Signs the encoded attributes, not the data: the pieces are bound in through the digest
    // attribute.
    const std::string signature = signWithKey(signedAttributes(signer), keys_->key.get());
    // Puts the value where CMS_final would have stored it; that function is not called here.
    if (ASN1_STRING_set(CMS_SignerInfo_get0_signature(signer), signature.data(),
                        static_cast<int>(signature.size())) != 1)
        throw Error("Cannot sign the PDF: " + openSslReason());
    // The token covers the signature value, so it can only be fetched now. As an unsigned
    // attribute it leaves that value valid.
    if (timestamps_) addTimestamp(signer, timestamps_->tokenFor(signature));
    unsigned char* der = nullptr;
    const int length = i2d_CMS_ContentInfo(cms.get(), &der);
    if (length <= 0) throw Error("Cannot sign the PDF: " + openSslReason());
    std::string out(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
    OPENSSL_free(der);
    return out;
}

ValidationData PdfSigningKey::validationData(const std::string& ocspUrl) const {
    // From the signer upwards, as borrowed pointers that keys_ goes on owning.
    std::vector<X509*> path{keys_->certificate.get()};
    for (int i = 0; i < sk_X509_num(keys_->chain.get()); ++i)
        path.push_back(sk_X509_value(keys_->chain.get(), i));
    ValidationData data;
    std::vector<IssuedCertificate> issued;
    for (std::size_t i = 0; i < path.size(); ++i) {
        data.certificates.push_back(derOf(path[i]));
        // Each certificate is paired with the next one as its issuer. A path of signer,
        // intermediate and root gives two pairs but three stored certificates; the last has no
        // issuer after it and so gets no OCSP query.
        if (i + 1 < path.size()) issued.push_back({path[i], path[i + 1]});
    }
    data.ocspResponses = ocspResponsesFor(issued, ocspUrl);
    return data;
}

std::string PdfSigningKey::signerName() const { return commonNameOf(keys_->certificate.get()); }

}  // namespace bp::pdf
