// Signer files a verifier would reject are refused when the batch starts (exit 2, one line, no
// output folder made); those it accepts sign, their chain from the key file or --sign-chain.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/common/ScratchDir.h"
#include "tests/export/ExportTestSupport.h"
#include "tests/export/TestSigners.h"

namespace bp {
namespace {

using test::CertificateProfile;
using test::KeyKind;
using test::Signer;

// Both the key file and the pass file are made with this one value, so they agree in every case.
constexpr const char* kPassphrase = "p12-pass";
constexpr const char* kSigner = "Orvel Fund Company";

// Also the pattern for the intermediate authorities, which change only its name.
const CertificateProfile kRoot{"Orvel Root CA", KeyKind::Ec, -10, 3650, "keyCertSign,cRLSign", true};

// Sets the name alone and leaves the rest to the profile's defaults, so each case differs from an
// accepted signer by just what it changes.
CertificateProfile signerProfile() { return {kSigner}; }

// Writes the signer files into dir; returns the options that name them.
using SignerFiles = std::function<std::vector<std::string>(const test::ScratchDir& dir)>;

// Writes the pass file only. The caller has to write signer.p12 under that same name before the
// options are used.
std::vector<std::string> signOptions(const test::ScratchDir& dir) {
    dir.write("pass.txt", std::string(kPassphrase) + "\n");
    return {"--sign", dir.pathOf("signer.p12"), "--sign-pass-file", dir.pathOf("pass.txt")};
}

// A signer of profile issued by a root, both in the PKCS#12 file.
SignerFiles issuedByRoot(const CertificateProfile& profile, test::PkcsCipher cipher = test::PkcsCipher::Aes) {
    // Captured by value, because the function runs later, in the test body, when the arguments of
    // issuedByRoot are gone. No key or file is made until a test has its folder.
    return [profile, cipher](const test::ScratchDir& dir) {
        const Signer root = test::makeSigner(kRoot);
        const Signer signer = test::makeSigner(profile, &root);
        test::writePkcs12(dir.pathOf("signer.p12"), signer, {&root}, kPassphrase, cipher);
        return signOptions(dir);
    };
}

// A signer under a line of intermediate authorities, all in the PKCS#12 file.
SignerFiles underIntermediates(int count) {
    return [count](const test::ScratchDir& dir) {
        std::vector<Signer> line;
        // The root comes first and each new authority is issued by the one before it. A count of 3
        // gives the root and CA 0 to CA 2, four authorities in all; 8 gives nine.
        line.push_back(test::makeSigner(kRoot));
        for (int i = 0; i < count; ++i) {
            CertificateProfile authority = kRoot;
            authority.commonName = "Orvel CA " + std::to_string(i);
            // The pointer to the issuer is used only during the makeSigner call, which ends before
            // push_back can move the elements.
            line.push_back(test::makeSigner(authority, &line.back()));
        }
        const Signer signer = test::makeSigner(signerProfile(), &line.back());
        std::vector<const Signer*> chain;
        chain.reserve(line.size());
        // Addresses are collected only now that line has stopped growing; an earlier one could
        // dangle after a reallocation.
        for (const Signer& each : line) chain.push_back(&each);
        test::writePkcs12(dir.pathOf("signer.p12"), signer, chain, kPassphrase);
        return signOptions(dir);
    };
}

SignerFiles rootInChainFile() {
    return [](const test::ScratchDir& dir) {
        const Signer root = test::makeSigner(kRoot);
        const Signer signer = test::makeSigner(signerProfile(), &root);
        // The key file carries no chain, so the root can be found only through --sign-chain.
        test::writePkcs12(dir.pathOf("signer.p12"), signer, {}, kPassphrase);
        test::writePem(dir.pathOf("chain.pem"), {&root});
        std::vector<std::string> options = signOptions(dir);
        options.insert(options.end(), {"--sign-chain", dir.pathOf("chain.pem")});
        return options;
    };
}

SignerFiles rootLeftOut() {
    return [](const test::ScratchDir& dir) {
        const Signer root = test::makeSigner(kRoot);
        const Signer signer = test::makeSigner(signerProfile(), &root);
        // The root issues the signer but is written nowhere, so the signer's issuer cannot be
        // found.
        test::writePkcs12(dir.pathOf("signer.p12"), signer, {}, kPassphrase);
        return signOptions(dir);
    };
}

// Takes a plain function pointer, so the lambdas given to it cannot capture anything.
CertificateProfile with(void (*change)(CertificateProfile&)) {
    CertificateProfile profile = signerProfile();
    change(profile);
    return profile;
}

// files is called within the test, with that test's folder. refusal is a part of the expected
// message, not the whole of it.
struct SignerCase {
    const char* name;
    SignerFiles files;
    std::string refusal;  // in the one line; empty: accepted
};
void PrintTo(const SignerCase& c, std::ostream* os) { *os << c.name; }

// ExportJobsTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SignerCheckTest : public test::ExportJobsTest, public testing::WithParamInterface<SignerCase> {};

TEST_P(SignerCheckTest, RefusedBeforeAnyWorkOrSignsSoundly) {
    std::vector<std::string> arguments = GetParam().files(dir_);
    // The options come from the case; the output folder goes in front of them and the job file
    // last, so every case runs the same job.
    arguments.insert(arguments.begin(), {"-o", out()});
    arguments.push_back(statement());
    const test::ProcessResult result = test::runExport(arguments);
    if (GetParam().refusal.empty()) {
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // pdfsig judges the signature independently of the program that made it; exit code 0 alone
        // would not show that it verifies.
        const std::string report = test::runProcess("/usr/bin/pdfsig", {out() + "/statement.pdf"}).out;
        EXPECT_NE(report.find("Signature is Valid."), std::string::npos) << report;
        return;
    }
    EXPECT_EQ(result.exitCode, 2);
    // Exactly one line with the program's name in front: further diagnostics on the error stream
    // would fail the case.
    EXPECT_EQ(test::linesOf(result.err).size(), 1u) << result.err;
    EXPECT_EQ(result.err.rfind("billprint-export: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find(GetParam().refusal), std::string::npos) << result.err;
    // The folder is made by the run itself, so its absence shows that the refusal came before any
    // output.
    EXPECT_FALSE(test::fileExists(out()));
}

// The expected texts for the two validity cases stop before the date, which changes with the day
// of the run. The two uses of underIntermediates lie on both sides of the chain length limit: 3
// intermediates sign, 8 are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, SignerCheckTest,
    testing::Values(
        SignerCase{"expired", issuedByRoot(with([](CertificateProfile& s) {
                       // The period runs from sixty days ago to yesterday, so the start is in
                       // order and only the end is a reason to refuse.
                       s.validFromDays = -60;
                       s.validToDays = -1;
                   })),
                   std::string("The signing certificate \"") + kSigner + "\" expired on "},
        SignerCase{"notYetValid", issuedByRoot(with([](CertificateProfile& s) { s.validFromDays = 2; })),
                   std::string("The signing certificate \"") + kSigner + "\" is not valid before "},
        SignerCase{"keyEnciphermentOnly",
                   issuedByRoot(with([](CertificateProfile& s) { s.keyUsage = "keyEncipherment"; })),
                   std::string("The signing certificate \"") + kSigner +
                       "\" does not allow signatures (its key usage)"},
        SignerCase{"noChain", rootLeftOut(),
                   std::string("The signing certificate \"") + kSigner +
                       "\" has no chain a verifier accepts to a root in the key file or --sign-chain: "
                       "unable to get local issuer certificate"},
        SignerCase{"chainTooLong", underIntermediates(8),
                   std::string("The signing certificate \"") + kSigner +
                       "\" has no chain a verifier accepts to a root in the key file or --sign-chain: "
                       "certificate chain too long"},
        SignerCase{"ed25519", issuedByRoot(with([](CertificateProfile& s) { s.key = KeyKind::Ed25519; })),
                   " holds an ED25519 key; PDF signatures here take RSA or ECDSA keys"},
        SignerCase{"legacyRc2", issuedByRoot(signerProfile(), test::PkcsCipher::LegacyRc2),
                   ": this PKCS#12 uses an old cipher; re-export it with AES"},
        SignerCase{"chainInKeyFile", issuedByRoot(signerProfile()), ""},
        SignerCase{"fourAuthorities", underIntermediates(3), ""},
        SignerCase{"rootInChainFile", rootInChainFile(), ""},
        SignerCase{"noKeyUsageExtension",
                   issuedByRoot(with([](CertificateProfile& s) { s.keyUsage = nullptr; })), ""}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace bp
