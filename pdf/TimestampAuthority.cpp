/*
 * Fetches a time-stamp token over HTTP and checks that it answers the request just made. tokenFor
 * has requestFor build the request, posts its DER, decodes the response, compares it with the
 * request and returns the token's bytes. The request object must live until that comparison, which
 * takes the expected hash and nonce from it. The helpers report failure by a null handle or an
 * empty string, and tokenFor turns either into an Error naming the URL.
 */
#include "pdf/TimestampAuthority.h"

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ts.h>

#include <memory>
#include <utility>

#include "pdf/HttpPost.h"
#include "pdf/OpenSslHandles.h"
#include "text/Error.h"

namespace bp::pdf {
namespace {

using RequestHandle = std::unique_ptr<TS_REQ, OpenSslDeleter<TS_REQ_free>>;
using ResponseHandle = std::unique_ptr<TS_RESP, OpenSslDeleter<TS_RESP_free>>;
using VerifyHandle = std::unique_ptr<TS_VERIFY_CTX, OpenSslDeleter<TS_VERIFY_CTX_free>>;
using ImprintHandle = std::unique_ptr<TS_MSG_IMPRINT, OpenSslDeleter<TS_MSG_IMPRINT_free>>;
using AlgorithmHandle = std::unique_ptr<X509_ALGOR, OpenSslDeleter<X509_ALGOR_free>>;
using IntegerHandle = std::unique_ptr<ASN1_INTEGER, OpenSslDeleter<ASN1_INTEGER_free>>;
using NumberHandle = std::unique_ptr<BIGNUM, OpenSslDeleter<BN_free>>;

// A random number per request keeps an earlier answer for the same data from matching. This is an
// upper limit: BN_RAND_TOP_ANY lets the leading bits be 0.
constexpr int kNonceBits = 64;

std::string derOf(const TS_REQ* request) {
    // Given a null pointer, i2d allocates the buffer itself; it is copied and then has to be
    // released with OPENSSL_free.
    unsigned char* der = nullptr;
    const int length = i2d_TS_REQ(request, &der);
    if (length <= 0) return {};
    std::string out(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
    OPENSSL_free(der);
    return out;
}

// A version 1 request for SHA-256 of data, with a fresh nonce, asking for the authority's
// certificate in the token (a verifier needs it).
RequestHandle requestFor(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    RequestHandle request(TS_REQ_new());
    ImprintHandle imprint(TS_MSG_IMPRINT_new());
    AlgorithmHandle algorithm(X509_ALGOR_new());
    NumberHandle random(BN_new());
    // Evaluation stops at the first failure, and the null tests come first because the later calls
    // use these handles. The setters for algorithm, imprint and nonce store copies, so each handle
    // still frees its own object.
    if (!request || !imprint || !algorithm || !random ||
        EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1 ||
        X509_ALGOR_set0(algorithm.get(), OBJ_nid2obj(NID_sha256), V_ASN1_NULL, nullptr) != 1 ||
        TS_MSG_IMPRINT_set_algo(imprint.get(), algorithm.get()) != 1 ||
        TS_MSG_IMPRINT_set_msg(imprint.get(), digest, static_cast<int>(length)) != 1 ||
        TS_REQ_set_version(request.get(), 1) != 1 ||
        TS_REQ_set_msg_imprint(request.get(), imprint.get()) != 1 ||
        BN_rand(random.get(), kNonceBits, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) != 1)
        return nullptr;
    IntegerHandle nonce(BN_to_ASN1_INTEGER(random.get(), nullptr));
    if (!nonce || TS_REQ_set_nonce(request.get(), nonce.get()) != 1 ||
        TS_REQ_set_cert_req(request.get(), 1) != 1)
        return nullptr;
    return request;
}

}  // namespace

TimestampAuthority::TimestampAuthority(std::string url) : url_(std::move(url)) {}

std::string TimestampAuthority::tokenFor(std::string_view data) const {
    const std::string who = "The time-stamping authority " + url_;
    const RequestHandle request = requestFor(data);
    // A null request leaves the query empty, so one test covers both failures, with the reason
    // still in OpenSSL's queue.
    const std::string query = request ? derOf(request.get()) : std::string();
    if (query.empty()) throw Error(who + ": cannot make the request: " + openSslReason());
    const std::string answer =
        httpPost({url_, "application/timestamp-query", query, "the time-stamping authority"});

    const auto* bytes = reinterpret_cast<const unsigned char*>(answer.data());
    const ResponseHandle response(d2i_TS_RESP(nullptr, &bytes, static_cast<long>(answer.size())));
    // d2i moves bytes past what it decoded. If that is not the end of the answer, extra data
    // follows the response, and this is refused too.
    if (!response || bytes != reinterpret_cast<const unsigned char*>(answer.data() + answer.size())) {
        // The message gives no OpenSSL reason, so the queue is emptied here; its entries could
        // otherwise surface in a later message.
        ERR_clear_error();
        throw Error(who + " answered no time-stamp response");
    }
    // Status granted, version 1, the imprint and the nonce of this request. Whom to trust for the
    // authority's own signature is the verifier's choice.
    const VerifyHandle check(TS_REQ_to_TS_VERIFY_CTX(request.get(), nullptr));
    if (!check || TS_RESP_verify_response(check.get(), response.get()) != 1)
        throw Error(who + " answered a time stamp that does not fit the request: " + openSslReason());
    // The token belongs to response and is not freed here. It is null when the response carries
    // none, and the length of 0 then leads to the same Error as a failed encoding.
    PKCS7* token = TS_RESP_get_token(response.get());
    unsigned char* der = nullptr;
    const int length = token ? i2d_PKCS7(token, &der) : 0;
    if (length <= 0) throw Error(who + " answered no time-stamp token");
    std::string out(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
    OPENSSL_free(der);
    return out;
}

}  // namespace bp::pdf
