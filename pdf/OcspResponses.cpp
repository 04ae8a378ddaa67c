/*
 * Collects OCSP responses showing that certificates are good, asking over HTTP. For a certificate
 * with a known responder it builds a request with a fresh nonce, posts it, and accepts the answer
 * only after its form, nonce, signature, dates and status have been checked, in that order. The
 * bytes returned are the responder's own, unchanged. The first certificate in the list counts as
 * the signer's and may be sent to a given responder; a certificate with no responder is skipped,
 * and a failed check throws and ends the whole collection.
 */
#include "pdf/OcspResponses.h"

#include <openssl/err.h>
#include <openssl/ocsp.h>
#include <openssl/x509v3.h>

#include <memory>

#include "pdf/HttpPost.h"
#include "pdf/SignerCertificate.h"
#include "text/Error.h"

namespace bp::pdf {
namespace {

using RequestHandle = std::unique_ptr<OCSP_REQUEST, OpenSslDeleter<OCSP_REQUEST_free>>;
using ResponseHandle = std::unique_ptr<OCSP_RESPONSE, OpenSslDeleter<OCSP_RESPONSE_free>>;
using BasicHandle = std::unique_ptr<OCSP_BASICRESP, OpenSslDeleter<OCSP_BASICRESP_free>>;
using CertIdHandle = std::unique_ptr<OCSP_CERTID, OpenSslDeleter<OCSP_CERTID_free>>;
using StoreHandle = std::unique_ptr<X509_STORE, OpenSslDeleter<X509_STORE_free>>;
using UrlsHandle = std::unique_ptr<STACK_OF(OPENSSL_STRING), OpenSslDeleter<X509_email_free>>;

// A response may be this many seconds ahead of our clock, or this late.
constexpr long kClockSkewSeconds = 300;

// The first OCSP address the certificate names, or empty when it names none. The text is copied
// out before the list is freed.
std::string ownResponder(X509* certificate) {
    const UrlsHandle urls(X509_get1_ocsp(certificate));
    if (!urls || sk_OPENSSL_STRING_num(urls.get()) == 0) return {};
    return sk_OPENSSL_STRING_value(urls.get(), 0);
}

std::string derOf(const OCSP_REQUEST* request) {
    unsigned char* der = nullptr;
    // With a null target OpenSSL allocates the buffer itself, so it is released with OPENSSL_free
    // after the copy.
    const int length = i2d_OCSP_REQUEST(request, &der);
    if (length <= 0) return {};
    std::string out(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
    OPENSSL_free(der);
    return out;
}

// The status the response gives the certificate; throws when it is not good or not current.
void checkStatus(OCSP_BASICRESP* basic, const IssuedCertificate& asked, const std::string& who) {
    // The lookup compares the hash algorithm as well, so this must use the same digest as the
    // request in responseFor.
    const CertIdHandle id(OCSP_cert_to_id(EVP_sha1(), asked.certificate, asked.issuer));
    int status = 0, reason = 0;
    // These will point into the response and are not freed here.
    ASN1_GENERALIZEDTIME *revoked = nullptr, *thisUpdate = nullptr, *nextUpdate = nullptr;
    const std::string name = "the certificate \"" + commonNameOf(asked.certificate) + "\"";
    if (!id ||
        OCSP_resp_find_status(basic, id.get(), &status, &reason, &revoked, &thisUpdate, &nextUpdate) != 1)
        throw Error(who + " answered nothing for " + name);
    // With a skew of 300 seconds, a nextUpdate of 12:00:00 is accepted until 12:05:00. The -1 sets
    // no limit on the age of thisUpdate.
    if (OCSP_check_validity(thisUpdate, nextUpdate, kClockSkewSeconds, -1) != 1) {
        // OpenSSL's error queue outlives the call; cleared so that a later message does not pick
        // up this failure.
        ERR_clear_error();
        throw Error(who + " answered a response for " + name + " that is not current");
    }
    if (status == V_OCSP_CERTSTATUS_REVOKED) throw Error(who + " says " + name + " is revoked");
    if (status != V_OCSP_CERTSTATUS_GOOD) throw Error(who + " does not know " + name);
}

std::string responseFor(const IssuedCertificate& asked, const std::string& url) {
    const std::string who = "The OCSP responder " + url;
    RequestHandle request(OCSP_REQUEST_new());
    // A raw pointer, because OCSP_request_add0_id hands it over to the request, which then frees
    // it.
    OCSP_CERTID* id = OCSP_cert_to_id(EVP_sha1(), asked.certificate, asked.issuer);
    if (!request || !id || !OCSP_request_add0_id(request.get(), id) ||
        OCSP_request_add1_nonce(request.get(), nullptr, -1) != 1)
        throw Error(who + ": cannot make the request: " + openSslReason());
    // HttpRequest holds views: the temporary from derOf lives until the end of this statement,
    // long enough for the post.
    std::string answer =
        httpPost({url, "application/ocsp-request", derOf(request.get()), "the OCSP responder"});

    // d2i moves the pointer it is given, so it gets its own and the answer stays whole for the
    // return.
    const auto* bytes = reinterpret_cast<const unsigned char*>(answer.data());
    const ResponseHandle response(d2i_OCSP_RESPONSE(nullptr, &bytes, static_cast<long>(answer.size())));
    if (!response) {
        ERR_clear_error();
        throw Error(who + " answered no OCSP response");
    }
    // This status says whether the responder handled the request; the certificate's own status is
    // read in checkStatus.
    const int status = OCSP_response_status(response.get());
    if (status != OCSP_RESPONSE_STATUS_SUCCESSFUL)
        throw Error(who + " answered \"" + OCSP_response_status_str(status) + "\"");
    const BasicHandle basic(OCSP_response_get1_basic(response.get()));
    // Only 1 means both nonces are present and equal, which ties the answer to this request and
    // rules out a stored older one. OpenSSL gives other values when one or both are missing.
    if (!basic || OCSP_check_nonce(request.get(), basic.get()) != 1) {
        ERR_clear_error();
        throw Error(who + " answered without this request's nonce");
    }
    // Signed by the issuer itself, or by a responder the issuer certified for OCSP signing (its
    // chain ends at the issuer, which need not be a root).
    const StoreHandle store(X509_STORE_new());
    CertificatesHandle issuer(sk_X509_new_null());
    // The partial chain flag lets a chain end at an issuer that is not self-signed. The reference
    // is raised before the push because the list releases its certificates when it is destroyed.
    // OCSP_TRUSTOTHER accepts a signature by the issuer in that list without building a chain for
    // it.
    if (!store || !issuer || X509_STORE_add_cert(store.get(), asked.issuer) != 1 ||
        X509_STORE_set_flags(store.get(), X509_V_FLAG_PARTIAL_CHAIN) != 1 || X509_up_ref(asked.issuer) != 1 ||
        sk_X509_push(issuer.get(), asked.issuer) <= 0 ||
        OCSP_basic_verify(basic.get(), issuer.get(), store.get(), OCSP_TRUSTOTHER) != 1)
        throw Error(who + " answered a response its issuer did not sign: " + openSslReason());
    // Dates and status are read only once the signature over them has been verified.
    checkStatus(basic.get(), asked, who);
    return answer;
}

}  // namespace

std::vector<std::string> ocspResponsesFor(const std::vector<IssuedCertificate>& certificates,
                                          const std::string& signerResponderUrl) {
    std::vector<std::string> responses;
    for (const IssuedCertificate& asked : certificates) {
        // Compared by address, so the loop must go by reference: a copy would never equal the
        // first element.
        const bool signer = &asked == &certificates.front();
        const std::string url =
            signer && !signerResponderUrl.empty() ? signerResponderUrl : ownResponder(asked.certificate);
        // The result can be shorter than the input, so positions in the two lists need not
        // correspond.
        if (!url.empty()) responses.push_back(responseFor(asked, url));
    }
    return responses;
}

}  // namespace bp::pdf
