/*
 * Decides whether a certificate can sign at a given time and collects the certificates that go
 * with its signature. checkedChain looks at validity and key usage first, so their specific
 * messages come before OpenSSL's general one, and then lets OpenSSL build the chain.
 * certificatesFromPem reads certificates that can be offered to it. OpenSSL keeps its errors in a
 * queue per thread, which openSslReason and the paths that expect an error empty, so that old
 * entries do not turn up in a later message.
 */
#include "pdf/SignerCertificate.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>

#include "text/Error.h"

namespace bp::pdf {
namespace {

using StoreHandle = std::unique_ptr<X509_STORE, OpenSslDeleter<X509_STORE_free>>;
using StoreContextHandle = std::unique_ptr<X509_STORE_CTX, OpenSslDeleter<X509_STORE_CTX_free>>;

std::string dayOf(const ASN1_TIME* time) {
    std::tm parts{};
    if (ASN1_TIME_to_tm(time, &parts) != 1) return "an unreadable date";
    char text[48];
    // tm_year counts from 1900 and tm_mon from 0, so 125, 0 and 9 give 2025-01-09.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
    return text;
}

std::string named(X509* certificate) {
    return "The signing certificate \"" + commonNameOf(certificate) + "\"";
}

void checkValidity(X509* signer, std::time_t signingTime) {
    std::time_t at = signingTime;
    // X509_cmp_time returns 0 for a time it cannot read, so >= here and <= below refuse that too.
    // Equal times give -1: signing in the very second of notBefore passes, in that of notAfter it
    // does not.
    if (X509_cmp_time(X509_get0_notBefore(signer), &at) >= 0)
        throw Error(named(signer) + " is not valid before " + dayOf(X509_get0_notBefore(signer)));
    if (X509_cmp_time(X509_get0_notAfter(signer), &at) <= 0)
        throw Error(named(signer) + " expired on " + dayOf(X509_get0_notAfter(signer)));
}

// No key usage extension allows every use; one that is there must name a signature.
void checkKeyUsage(X509* signer) {
    if ((X509_get_extension_flags(signer) & EXFLAG_KUSAGE) == 0) return;
    if ((X509_get_key_usage(signer) & (KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION)) == 0)
        throw Error(named(signer) + " does not allow signatures (its key usage)");
}

// The 0 leaves the certificate's own signature unverified, and an error (-1) counts as not
// self-signed.
bool isSelfSigned(X509* certificate) { return X509_self_signed(certificate, 0) == 1; }

}  // namespace

std::string openSslReason() {
    // Takes the newest error and drops the whole queue, so a second call in a row gives "unknown
    // reason".
    const unsigned long code = ERR_peek_last_error();
    ERR_clear_error();
    if (code == 0) return "unknown reason";
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

std::string commonNameOf(X509* certificate) {
    // The zeroed buffer makes the result empty when the subject has no common name; a longer name
    // is cut to 255 bytes.
    char name[256] = {};
    X509_NAME_get_text_by_NID(X509_get_subject_name(certificate), NID_commonName, name, sizeof name);
    return name;
}

CertificatesHandle certificatesFromPem(const std::string& path) {
    std::unique_ptr<FILE, OpenSslDeleter<std::fclose>> file(std::fopen(path.c_str(), "rb"));
    if (!file) throw Error("Cannot read the certificate chain file ", path);
    CertificatesHandle certificates(sk_X509_new_null());
    while (X509* certificate = PEM_read_X509(file.get(), nullptr, nullptr, nullptr))
        sk_X509_push(certificates.get(), certificate);
    ERR_clear_error();  // the end of the file reads as an error
    if (sk_X509_num(certificates.get()) == 0)
        throw Error("The certificate chain file ", path, " holds no PEM certificate");
    return certificates;
}

CertificatesHandle checkedChain(X509* signer, STACK_OF(X509) * offered, std::time_t signingTime) {
    checkValidity(signer, signingTime);
    checkKeyUsage(signer);
    // The roots are the self-signed certificates offered (or the signer's own); the rest may
    // serve as intermediates.
    StoreHandle roots(X509_STORE_new());
    CertificatesHandle intermediates(sk_X509_new_null());
    // A self-signed signer becomes its own root, and the chain returned for it is then empty.
    if (isSelfSigned(signer)) X509_STORE_add_cert(roots.get(), signer);
    for (int i = 0; i < sk_X509_num(offered); ++i) {
        X509* certificate = sk_X509_value(offered, i);
        // The store takes its own reference to a root. Pushing onto a stack takes none, so an
        // intermediate gets one first, and the caller's offered stack stays whole.
        if (isSelfSigned(certificate))
            X509_STORE_add_cert(roots.get(), certificate);
        else if (X509_up_ref(certificate) == 1)
            sk_X509_push(intermediates.get(), certificate);
    }
    StoreContextHandle context(X509_STORE_CTX_new());
    if (!context || X509_STORE_CTX_init(context.get(), roots.get(), signer, intermediates.get()) != 1)
        throw Error("Cannot check the signing certificate: " + openSslReason());
    X509_VERIFY_PARAM* parameters = X509_STORE_CTX_get0_param(context.get());
    // Without this, dates along the chain would be compared with the current clock instead of the
    // signing time. It has to follow the init call, which sets the parameters up afresh.
    X509_VERIFY_PARAM_set_time(parameters, signingTime);
    X509_VERIFY_PARAM_set_depth(parameters, kMaxChainDepth);
    if (X509_verify_cert(context.get()) != 1) {
        const int error = X509_STORE_CTX_get_error(context.get());
        ERR_clear_error();
        throw Error(named(signer) +
                    " has no chain a verifier accepts to a root in the key file or --sign-chain: " +
                    X509_verify_cert_error_string(error));
    }
    // get1 gives the chain its own references, so it outlives the context. The signer is at
    // position 0: from signer, intermediate and root, the last two are returned.
    CertificatesHandle chain(X509_STORE_CTX_get1_chain(context.get()));
    X509_free(sk_X509_shift(chain.get()));  // the signer, added by the signature itself
    return chain;
}

}  // namespace bp::pdf
