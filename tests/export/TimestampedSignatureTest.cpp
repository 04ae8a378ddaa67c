// Signatures that outlive their certificate (--tsa): a local time-stamping authority stamps each
// signature value and a local OCSP responder vouches for the signer's certificate. The token
// travels in the signature, the chain and the OCSP response in the /DSS after it, every answer
// is checked, and after the signer's certificate has expired (a faked later date) the signature
// still verifies and the token proves it was made while the certificate was valid.
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/ts.h>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/common/ScratchDir.h"
#include "tests/export/ExportTestSupport.h"
#include "tests/export/LocalServices.h"
#include "tests/export/TestSigners.h"
#include "text/HexDigits.h"

namespace bp {
namespace {

using pdf::OpenSslDeleter;
using test::readFile;
using test::runProcess;

constexpr const char* kPassphrase = "p12-pass";
// The signer's certificate is valid for a day; the verifier looks a week later.
constexpr const char* kLaterDate = "+7d";

struct Timestamp {
    std::string token;         // DER of the token in the signature's unsigned attributes
    std::string signedDigest;  // SHA-256 of the signature value, lower-case hex
    std::time_t time = 0;      // the token's genTime
};

std::string sha256Hex(const unsigned char* data, std::size_t size) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_Digest(data, size, digest, &length, EVP_sha256(), nullptr);
    return hexDigits(std::string(reinterpret_cast<const char*>(digest), length), HexCase::Lower);
}

std::time_t genTimeOf(const std::string& token) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(token.data());
    std::unique_ptr<PKCS7, OpenSslDeleter<PKCS7_free>> pkcs7(
        d2i_PKCS7(nullptr, &bytes, static_cast<long>(token.size())));
    std::unique_ptr<TS_TST_INFO, OpenSslDeleter<TS_TST_INFO_free>> info(
        pkcs7 ? PKCS7_to_TS_TST_INFO(pkcs7.get()) : nullptr);
    std::tm when{};
    if (!info || ASN1_TIME_to_tm(TS_TST_INFO_get_time(info.get()), &when) != 1) return 0;
    return timegm(&when);
}

// The signature time-stamp of a PDF's signature, as a verifier finds it.
Timestamp timestampOf(const std::string& pdf) {
    const std::string der = test::signatureDer(readFile(pdf));
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
    pdf::CmsHandle cms(d2i_CMS_ContentInfo(nullptr, &bytes, static_cast<long>(der.size())));
    STACK_OF(CMS_SignerInfo)* signers = cms ? CMS_get0_SignerInfos(cms.get()) : nullptr;
    if (!signers || sk_CMS_SignerInfo_num(signers) != 1) return {};
    CMS_SignerInfo* signer = sk_CMS_SignerInfo_value(signers, 0);
    const int at = CMS_unsigned_get_attr_by_NID(signer, NID_id_smime_aa_timeStampToken, -1);
    const ASN1_TYPE* value =
        at < 0 ? nullptr : X509_ATTRIBUTE_get0_type(CMS_unsigned_get_attr(signer, at), 0);
    if (!value || value->type != V_ASN1_SEQUENCE) return {};
    const ASN1_OCTET_STRING* signature = CMS_SignerInfo_get0_signature(signer);
    Timestamp stamp;
    stamp.token.assign(reinterpret_cast<const char*>(value->value.sequence->data),
                       static_cast<std::size_t>(value->value.sequence->length));
    stamp.signedDigest = sha256Hex(signature->data, static_cast<std::size_t>(signature->length));
    stamp.time = genTimeOf(stamp.token);
    return stamp;
}

class TimestampedSignatureTest : public test::ExportJobsTest {
protected:
    // A root, a signer it certifies for a day, and a time-stamping authority it certifies; the
    // root answers OCSP requests about the signer, who is good, or revoked in revoked/.
    static void SetUpTestSuite() {
        keys_ = new test::ScratchDir;
        ocspPort_ = test::freePort();
        const test::Signer root = test::makeSigner({.commonName = "Orvel Root",
                                                    .validToDays = 3650,
                                                    .keyUsage = "keyCertSign,cRLSign",
                                                    .authority = true});
        const test::Signer signer = test::makeSigner(
            {.commonName = "Orvel Fund Company", .validToDays = 1, .ocspUrl = ocspUrl()}, &root);
        const test::Signer tsa = test::makeSigner({.commonName = "Orvel Time Stamps",
                                                   .validToDays = 3650,
                                                   .keyUsage = "critical,digitalSignature",
                                                   .extendedKeyUsage = "critical,timeStamping"},
                                                  &root);
        test::writePkcs12(keys_->pathOf("company.p12"), signer, {&root}, kPassphrase);
        keys_->write("sign-pass.txt", std::string(kPassphrase) + "\n");
        test::writePem(keys_->pathOf("signer.pem"), {&signer});
        test::writePem(keys_->pathOf("tsa.pem"), {&tsa});
        test::writeKeyPem(keys_->pathOf("tsa-key.pem"), tsa);
        test::writePem(keys_->pathOf("chain.pem"), {&root});
        std::filesystem::create_directory(keys_->pathOf("revoked"));
        for (const char* folder : {"", "revoked/"}) {
            test::writePem(keys_->pathOf(std::string(folder) + "root.pem"), {&root});
            test::writeKeyPem(keys_->pathOf(std::string(folder) + "root-key.pem"), root);
            keys_->write(std::string(folder) + "index.txt",
                         test::ocspIndexLine(signer.certificate.get(), *folder ? 'R' : 'V'));
        }
    }
    static void TearDownTestSuite() {
        delete keys_;
        keys_ = nullptr;
    }

    static std::string ocspUrl() { return "http://127.0.0.1:" + std::to_string(ocspPort_) + "/"; }

    test::ProcessResult exportSigned(const std::string& tsaUrl, const std::vector<std::string>& more = {}) {
        std::vector<std::string> arguments = {"-o",
                                              out(),
                                              "--print-date",
                                              "20090305",
                                              "--sign",
                                              keys_->pathOf("company.p12"),
                                              "--sign-pass-file",
                                              keys_->pathOf("sign-pass.txt"),
                                              "--tsa",
                                              tsaUrl};
        arguments.insert(arguments.end(), more.begin(), more.end());
        arguments.push_back(statement());
        return test::runExport(arguments);
    }

    static test::ScratchDir* keys_;
    static int ocspPort_;  // where the signer's certificate says its responder is
};

test::ScratchDir* TimestampedSignatureTest::keys_ = nullptr;
int TimestampedSignatureTest::ocspPort_ = 0;

// The stream of the first reference in the /DSS entry `key` of the PDF's last update, as qpdf
// reads it.
std::string firstDssStream(const std::string& pdf, const std::string& key, const test::ScratchDir& dir) {
    const std::string bytes = readFile(pdf);
    const std::size_t store = bytes.rfind("/Type /DSS");
    const std::size_t at = store == std::string::npos ? store : bytes.find(key + " [", store);
    if (at == std::string::npos) return {};
    const std::size_t first = at + key.size() + 2;
    const std::string object = bytes.substr(first, bytes.find(' ', first) - first);
    const test::ProcessResult shown =
        test::runProcess("/usr/bin/qpdf", {"--show-object=" + object, "--raw-stream-data", pdf});
    return dir.write(key.substr(1) + ".der", shown.out);
}

TEST_F(TimestampedSignatureTest, VerifiesAfterTheCertificateExpiredByItsTimestamp) {
    const auto tsa = test::startTsa(keys_->path(), test::TsaAnswer::Good);
    const auto ocsp = test::startOcspResponder(keys_->path(), ocspPort_);
    ASSERT_EQ(tsa->startError(), "");
    ASSERT_EQ(ocsp->startError(), "");
    const std::time_t before = std::time(nullptr);
    const test::ProcessResult result = exportSigned(tsa->url());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string pdf = out() + "/statement.pdf";

    // The token is the authority's, over this signature's value, made while the signing ran.
    const Timestamp stamp = timestampOf(pdf);
    ASSERT_FALSE(stamp.token.empty()) << "no signature time-stamp in the signature";
    const std::string token = dir_.write("token.der", stamp.token);
    const test::ProcessResult tokenCheck = runProcess(
        "/usr/bin/openssl", {"ts", "-verify", "-token_in", "-in", token, "-digest", stamp.signedDigest,
                             "-CAfile", keys_->pathOf("root.pem"), "-untrusted", keys_->pathOf("tsa.pem")});
    EXPECT_NE(tokenCheck.out.find("Verification: OK"), std::string::npos) << tokenCheck.out << tokenCheck.err;
    EXPECT_GE(stamp.time + 1, before);
    EXPECT_LE(stamp.time, std::time(nullptr) + 1);

    // A week later the certificate has expired; the signature over the bytes still holds, and the
    // chain holds at the token's time.
    const std::vector<std::string> later = {"-f", kLaterDate};
    std::vector<std::string> pdfsig = later;
    pdfsig.insert(pdfsig.end(), {"/usr/bin/pdfsig", pdf});
    const test::ProcessResult report = runProcess("/usr/bin/faketime", pdfsig);
    EXPECT_NE(report.out.find("Signature Validation: Signature is Valid."), std::string::npos) << report.out;
    std::vector<std::string> chainNow = later;
    chainNow.insert(chainNow.end(), {"/usr/bin/openssl", "verify", "-CAfile", keys_->pathOf("root.pem"),
                                     keys_->pathOf("signer.pem")});
    EXPECT_NE(runProcess("/usr/bin/faketime", chainNow).exitCode, 0) << "the certificate should have expired";
    const test::ProcessResult chainThen =
        runProcess("/usr/bin/openssl", {"verify", "-attime", std::to_string(stamp.time), "-CAfile",
                                        keys_->pathOf("root.pem"), keys_->pathOf("signer.pem")});
    EXPECT_EQ(chainThen.exitCode, 0) << chainThen.out << chainThen.err;

    // The validation data after the signature: the chain, and the responder's word on the
    // signer, which openssl checks against the root.
    const test::ProcessResult structure = runProcess("/usr/bin/qpdf", {"--check", pdf});
    EXPECT_EQ(structure.exitCode, 0) << structure.out << structure.err;
    const std::string response = firstDssStream(pdf, "/OCSPs", dir_);
    const std::string root = keys_->pathOf("root.pem");
    const test::ProcessResult ocspCheck =
        runProcess("/usr/bin/openssl", {"ocsp", "-respin", response, "-no_nonce", "-CAfile", root, "-issuer",
                                        root, "-cert", keys_->pathOf("signer.pem")});
    EXPECT_NE(ocspCheck.out.find(": good"), std::string::npos) << ocspCheck.out << ocspCheck.err;
    EXPECT_NE(ocspCheck.err.find("Response verify OK"), std::string::npos) << ocspCheck.err;
    const test::ProcessResult signerInStore = runProcess(
        "/usr/bin/openssl",
        {"x509", "-inform", "DER", "-noout", "-subject", "-in", firstDssStream(pdf, "/Certs", dir_)});
    EXPECT_NE(signerInStore.out.find("Orvel Fund Company"), std::string::npos) << signerInStore.out;
}

struct ServiceFaultCase {
    const char* name;
    std::optional<test::TsaAnswer> answer;  // none: no authority listens
    bool signerRevoked = false;             // the responder of --ocsp says so
    std::string message;  // after "billprint-export: ", URL for the failing service's address
};
void PrintTo(const ServiceFaultCase& c, std::ostream* os) { *os << c.name; }

class ServiceFaultTest : public TimestampedSignatureTest,
                         public testing::WithParamInterface<ServiceFaultCase> {};

// The authority's and the responder's answers are outside input: anything but a granted token over
// this signature and a good word on the signer stops the batch before any work, in one line.
TEST_P(ServiceFaultTest, StopsTheBatchInOneLine) {
    std::unique_ptr<test::LocalService> tsa;
    std::string url = "http://127.0.0.1:" + std::to_string(test::freePort()) + "/";
    if (GetParam().answer) {
        tsa = test::startTsa(keys_->path(), *GetParam().answer);
        ASSERT_EQ(tsa->startError(), "");
        url = tsa->url();
    }
    std::vector<std::string> more;
    std::unique_ptr<test::LocalService> ocsp;
    if (GetParam().signerRevoked) {
        ocsp = test::startOcspResponder(keys_->pathOf("revoked"), test::freePort());
        ASSERT_EQ(ocsp->startError(), "");
        more = {"--ocsp", ocsp->url()};
    }
    const test::ProcessResult result = exportSigned(url, more);
    EXPECT_EQ(result.exitCode, 2);
    std::string message = GetParam().message;
    message.replace(message.find("URL"), 3, ocsp ? ocsp->url() : url);
    EXPECT_EQ(result.err.rfind("billprint-export: " + message, 0), 0u) << result.err;
    EXPECT_EQ(test::linesOf(result.err).size(), 1u) << result.err;
    EXPECT_FALSE(test::fileExists(out()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceFaultTest,
    testing::Values(
        ServiceFaultCase{"garbage", test::TsaAnswer::Garbage, false,
                         "The time-stamping authority URL answered no time-stamp response\n"},
        ServiceFaultCase{
            "wrongImprint", test::TsaAnswer::WrongImprint, false,
            "The time-stamping authority URL answered a time stamp that does not fit the request: "},
        ServiceFaultCase{"nobodyListens", std::nullopt, false,
                         "Cannot reach the time-stamping authority URL: Connection refused\n"},
        ServiceFaultCase{"signerRevoked", test::TsaAnswer::Good, true,
                         "The OCSP responder URL says the certificate \"Orvel Fund Company\" is revoked\n"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace bp
