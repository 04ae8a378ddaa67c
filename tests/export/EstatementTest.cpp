// E-statements through outside readers: encryption (qpdf, pdftotext), signatures (pdfsig), the
// manifest, on a key and certificate made here with the openssl command.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "export/Manifest.h"
#include "tests/common/ScratchDir.h"
#include "tests/export/ExportTestSupport.h"

namespace bp {
namespace {

using test::readFile;
using test::runExport;
using test::runProcess;

// The last six characters, 214528, are kUserPassword below, so the two constants must change
// together. A test also cuts this exact text out of a sample job, and another looks for it in the
// manifest, so it has to match the samples.
constexpr const char* kIdentityNumber = "310115197803214528";  // in both samples
constexpr const char* kUserPassword = "214528";
// Goes into owner.txt for the export and to pdftotext for reading back; it is also searched for in
// the export's error output, where it must not turn up.
constexpr const char* kOwnerPassword = "Owner-Secret-42";
// Becomes the certificate's common name, which pdfsig reports back as the signer.
constexpr const char* kSigner = "Orvel Fund Company";

// Replaces each occurrence from left to right. An empty `from` is not allowed: it is found at any
// position, so the loop would not end.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the text just put in, so a `to` that contains `from` is not
    // replaced again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Returns pdfsig's printed report, not its exit code; callers look for phrases in it. An empty
// password leaves -upw out, which suits a file that is not encrypted.
std::string pdfsig(const std::string& pdf, const std::string& userPassword = {}) {
    std::vector<std::string> arguments;
    if (!userPassword.empty()) arguments = {"-upw", userPassword};
    arguments.push_back(pdf);
    return runProcess("/usr/bin/pdfsig", arguments).out;
}

// The signature as a reader judges it: valid, by whom, over the whole file.
void expectValidSignature(const std::string& report) {
    // The checks are EXPECTs that print the whole report, so one run shows each property that is
    // missing.
    EXPECT_NE(report.find("Signature Validation: Signature is Valid."), std::string::npos) << report;
    EXPECT_NE(report.find(std::string("Signer Certificate Common Name: ") + kSigner), std::string::npos)
        << report;
    // A signature can be valid over only part of a file, with content added after it. This line of
    // the report says that the signed ranges reach the end of the file.
    EXPECT_NE(report.find("Total document signed"), std::string::npos) << report;
    // The subfilter of PAdES signatures, as against the older adbe.pkcs7.detached.
    EXPECT_NE(report.find("Signature Type: ETSI.CAdES.detached"), std::string::npos) << report;
}

// The signature's CMS as openssl prints it.
std::string cmsPrintout(const std::string& pdf, const test::ScratchDir& dir) {
    // Without a signature the result is empty, so a caller that expects a phrase in the printout
    // fails there and openssl is not run on an empty file.
    const std::string der = test::signatureDer(readFile(pdf));
    if (der.empty()) return {};
    const std::string file = dir.write("signature.der", der);
    // With -cmsout -print openssl only lays out the structure, attributes included; it does not
    // verify. Validity is judged through pdfsig.
    return runProcess("/usr/bin/openssl", {"cms", "-cmsout", "-print", "-inform", "DER", "-in", file}).out;
}

// Joins the export fixture's own folder and sample jobs with key files shared through a static
// pointer. A test collects options from signing(), encrypting() or resolved(), hands them to
// exportWith(), then reads the files below out(). The fixtures derived from this one use the same
// static member.
class EstatementTest : public test::ExportJobsTest {
protected:
    // One key and certificate for all cases: making an RSA key takes a while.
    static void SetUpTestSuite() {
        // googletest calls this once per suite, so the suites of the derived fixtures make their
        // own key in turn, after TearDownTestSuite has cleared the one before.
        keys_ = new test::ScratchDir;
        const std::string key = keys_->pathOf("key.pem"), cert = keys_->pathOf("cert.pem");
        // A self-signed certificate. -nodes leaves the key unencrypted, so neither this command
        // nor the next one stops to ask for a passphrase.
        ASSERT_EQ(runProcess("/usr/bin/openssl",
                             {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                              "-days", "30", "-subj", std::string("/CN=") + kSigner + "/O=Orvel"})
                      .exitCode,
                  0);
        // Packs key and certificate into the one file that --sign takes, under the passphrase
        // p12-pass.
        ASSERT_EQ(runProcess("/usr/bin/openssl", {"pkcs12", "-export", "-inkey", key, "-in", cert, "-out",
                                                  keys_->pathOf("company.p12"), "-passout", "pass:p12-pass"})
                      .exitCode,
                  0);
        // The line end is not part of the passphrase: the PKCS #12 file was made with p12-pass
        // alone, so signing works only if the export drops the newline. The owner password file is
        // written the same way.
        keys_->write("sign-pass.txt", "p12-pass\n");
        keys_->write("owner.txt", std::string(kOwnerPassword) + "\n");
    }
    static void TearDownTestSuite() {
        // Deleting is harmless if the set-up never ran, and the null pointer leaves the member
        // ready for the next suite.
        delete keys_;
        keys_ = nullptr;
    }

    // Needs keys_, so it can be called only between SetUpTestSuite and TearDownTestSuite; the same
    // holds for signing(), encrypting() and resolved().
    static std::string p12() { return keys_->pathOf("company.p12"); }
    static std::vector<std::string> signing() {
        return {"--sign", p12(), "--sign-pass-file", keys_->pathOf("sign-pass.txt")};
    }
    static std::vector<std::string> encrypting() {
        return {"--encrypt", "--user-password", "id-last6", "--owner-password-file",
                keys_->pathOf("owner.txt")};
    }

    // P12 and OWNER stand for the files made above.
    static std::vector<std::string> resolved(const std::vector<std::string>& arguments) {
        // Parameter tables are built before SetUpTestSuite runs, when keys_ is still null and the
        // paths are unknown. The tables therefore hold the words P12 and OWNER, and the test body
        // turns them into paths here.
        std::vector<std::string> out;
        out.reserve(arguments.size());
        // Only an argument that equals the word as a whole is exchanged; options and other values
        // pass through in their order.
        for (const std::string& argument : arguments)
            out.push_back(argument == "P12"     ? p12()
                          : argument == "OWNER" ? keys_->pathOf("owner.txt")
                                                : argument);
        return out;
    }

    // Takes the options by value, so a caller can use its own vector for a second run.
    test::ProcessResult exportWith(std::vector<std::string> options, const std::vector<std::string>& jobs) {
        // The fixed print date keeps the day of the run out of the documents. Tests that compare
        // two exports need that, and the manifest's summary is expected to repeat this date.
        options.insert(options.begin(), {"-o", out(), "--print-date", "20090305"});
        options.insert(options.end(), jobs.begin(), jobs.end());
        return runExport(options);
    }

    static test::ScratchDir* keys_;
};

test::ScratchDir* EstatementTest::keys_ = nullptr;

TEST_F(EstatementTest, EncryptedStatementOpensOnlyWithItsOwnersPasswordOrTheCompanys) {
    std::vector<std::string> options = encrypting();
    const test::ProcessResult result = exportWith(options, {statement(), confirmation()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Neither the password nor a message quoting it may reach the error output.
    EXPECT_EQ(result.err.find(kOwnerPassword), std::string::npos);

    for (const char* name : {"/statement.pdf", "/confirmation.pdf"}) {
        const std::string pdf = out() + name;
        const std::string encryption =
            runProcess("/usr/bin/qpdf",
                       {"--show-encryption", std::string("--password=") + kUserPassword, pdf})
                .out;
        // Revision 6 is the security handler of PDF 2.0, and AESv3 is its AES with 256-bit keys.
        // Streams and strings have separate settings, so both are checked.
        EXPECT_NE(encryption.find("R = 6"), std::string::npos) << encryption;
        EXPECT_NE(encryption.find("stream encryption method: AESv3"), std::string::npos) << encryption;
        EXPECT_NE(encryption.find("string encryption method: AESv3"), std::string::npos) << encryption;
        // The customer may print and use a screen reader, but not modify the document.
        EXPECT_NE(encryption.find("print high resolution: allowed"), std::string::npos) << encryption;
        EXPECT_NE(encryption.find("extract for accessibility: allowed"), std::string::npos) << encryption;
        EXPECT_NE(encryption.find("modify other: not allowed"), std::string::npos) << encryption;

        const test::ProcessResult user = runProcess("/usr/bin/pdftotext", {"-upw", kUserPassword, pdf, "-"});
        EXPECT_EQ(user.exitCode, 0);
        EXPECT_NE(user.out.find("账户全称"), std::string::npos) << user.out;
        // The owner password has to give the same text as the user password, so the comparison
        // needs no second list of phrases.
        const test::ProcessResult owner =
            runProcess("/usr/bin/pdftotext", {"-opw", kOwnerPassword, pdf, "-"});
        EXPECT_EQ(owner.out, user.out);
        // Three ways to be refused: no password, the right one with its last digit off by one, and
        // the full identity number instead of its last six characters. The first vector is spelled
        // out so that the loop's element type can be deduced; the others are then plain braces.
        for (const std::vector<std::string>& wrong : {std::vector<std::string>{pdf, "-"},
                                                      {"-upw", "214529", pdf, "-"},
                                                      {"-upw", kIdentityNumber, pdf, "-"}}) {
            const test::ProcessResult refused = runProcess("/usr/bin/pdftotext", wrong);
            EXPECT_NE(refused.exitCode, 0);
            // A refusal must also print no part of the text.
            EXPECT_EQ(refused.out, "");
        }
    }
}

TEST_F(EstatementTest, ARecordWithoutIdentityNumberFailsItsJobAndWritesNothing) {
    // Takes the number out of the sample and leaves the rest of the record as it was, so the
    // missing number is the only reason to fail.
    const std::string job =
        dir_.write("noid.txt", replaced(test::sampleJob("confirmation.txt"), kIdentityNumber, ""));
    std::vector<std::string> options = encrypting();
    options.insert(options.end(), {"--manifest", dir_.pathOf("manifest.jsonl")});
    // The failing job comes first, so statement.pdf below shows that the batch went on after it.
    const test::ProcessResult result = exportWith(options, {job, statement()});
    // Exit code 1 means that a job failed; bad options end with 2, as EstatementBadOptionsTest
    // expects.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(job + ": The customer record has no identity number for the password"),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(test::fileExists(out() + "/noid.pdf"));
    EXPECT_TRUE(test::fileExists(out() + "/statement.pdf"));
    // The failed job has a line in the manifest too, with the same reason as on the error output.
    const std::string manifest = readFile(dir_.pathOf("manifest.jsonl"));
    EXPECT_NE(manifest.find("\"ok\":false,\"error\":\"The customer record has no identity number"),
              std::string::npos)
        << manifest;
}

// One way of exporting a signed file. The options may contain the word OWNER, and an empty
// userPassword means that the result opens without one.
struct SignedCase {
    const char* name;
    std::vector<std::string> options;
    std::string userPassword;  // for reading it back
};
// googletest finds this by its name and prints the case's name in its messages, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const SignedCase& c, std::ostream* os) { *os << c.name; }

class SignedExportTest : public EstatementTest, public testing::WithParamInterface<SignedCase> {};

TEST_P(SignedExportTest, SignatureIsValidOverTheWholeFileAndBreaksWithOneByte) {
    std::vector<std::string> options = signing();
    // Only here, with the key files made, can OWNER become a path.
    const std::vector<std::string> more = resolved(GetParam().options);
    options.insert(options.end(), more.begin(), more.end());
    const test::ProcessResult result = exportWith(options, {statement(), confirmation()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (const char* name : {"/statement.pdf", "/confirmation.pdf"}) {
        const std::string pdf = out() + name;
        expectValidSignature(pdfsig(pdf, GetParam().userPassword));
        // PAdES: the certificate named in the signed attributes, the time claimed by /M alone.
        const std::string cms = cmsPrintout(pdf, dir_);
        // cmsPrintout gives an empty string if there is no signature, so this check fails then,
        // while the next one, which looks for an absence, would pass by itself.
        EXPECT_NE(cms.find("signingCertificateV2"), std::string::npos) << cms;
        EXPECT_EQ(cms.find("signingTime"), std::string::npos) << cms;
        EXPECT_NE(pdfsig(pdf, GetParam().userPassword).find("Signing Time: "), std::string::npos);

        // The update with the signature stands at the end of the file, so a byte at a third of its
        // length lies before it: in a file of 30,000 bytes, byte 10,000. Flipping the lowest bit
        // always gives a different value.
        std::string bytes = readFile(pdf);
        bytes[bytes.size() / 3] ^= 0x01;  // inside the first signed range
        const std::string changed = dir_.write("changed.pdf", bytes);
        const std::string report = pdfsig(changed, GetParam().userPassword);
        EXPECT_EQ(report.find("Signature is Valid."), std::string::npos) << report;
    }
}

// The encrypted case names no --user-password and is still read back with kUserPassword, so
// id-last6 is also the default. The lambda makes the names part of the test names, which is why
// they hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, SignedExportTest,
    testing::Values(SignedCase{"plain", {}, {}},
                    SignedCase{"encrypted", {"--encrypt", "--owner-password-file", "OWNER"}, kUserPassword},
                    SignedCase{"pdfA", {"--pdfa"}, {}}),
    [](const auto& test) { return std::string(test.param.name); });

// The signature is appended to the file as the writer made it: nothing of it is rewritten.
TEST_F(EstatementTest, ASignedFileIsTheUnsignedOnePlusItsUpdate) {
    for (const std::vector<std::string>& kind :
         {std::vector<std::string>{}, std::vector<std::string>{"--pdfa"},
          std::vector<std::string>{"--pdfa=1b"}}) {
        // Both exports write to the same path, so the signed file must be read into memory before
        // the unsigned run replaces it.
        std::vector<std::string> signedOptions = signing();
        signedOptions.insert(signedOptions.end(), kind.begin(), kind.end());
        ASSERT_EQ(exportWith(signedOptions, {statement()}).exitCode, 0);
        const std::string signedPdf = readFile(out() + "/statement.pdf");
        ASSERT_EQ(exportWith(kind, {statement()}).exitCode, 0);
        const std::string unsignedPdf = readFile(out() + "/statement.pdf");

        // Has to hold before the comparison, which takes the unsigned file's full length as a
        // prefix. If that file has 40,000 bytes, bytes 0 to 39,999 of the signed one must equal
        // it, and the update follows from there.
        ASSERT_GT(signedPdf.size(), unsignedPdf.size());
        EXPECT_EQ(signedPdf.compare(0, unsignedPdf.size(), unsignedPdf), 0) << testing::PrintToString(kind);
    }
}

TEST_F(EstatementTest, PassphraseComesFromTheEnvironmentToo) {
    // The program is started directly because exportWith() has no way to pass an environment. No
    // --sign-pass-file is given, so the variable is the only source of the passphrase.
    test::ProcessOptions environment = test::withoutDisplay();
    environment.set.emplace_back("BILLPRINT_SIGN_PASS", "p12-pass");
    const test::ProcessResult result =
        runProcess(test::exportProgram(), {"-o", out(), "--sign", p12(), statement()}, environment);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    expectValidSignature(pdfsig(out() + "/statement.pdf"));
}

TEST_F(EstatementTest, VisibleSealStandsOnTheLastPageInItsBox) {
    // The seal has the size of its box, 120 x 60, so it is drawn without scaling, and its bar
    // leaves a transparent margin of 10 on each side.
    QImage seal(120, 60, QImage::Format_ARGB32);
    seal.fill(Qt::transparent);
    // The painter is a temporary that ends with this statement, so painting is finished before the
    // image is saved.
    QPainter(&seal).fillRect(10, 10, 100, 40, Qt::black);
    const std::string sealPath = dir_.pathOf("seal.png");
    ASSERT_TRUE(seal.save(QString::fromStdString(sealPath)));

    const std::string job = statement();
    ASSERT_EQ(exportWith({}, {job}).exitCode, 0);
    // Rendered before the signed export, which writes to the same path.
    const test::GrayPage unsigned2 = test::renderGray(out() + "/statement.pdf", 2, 96);
    std::vector<std::string> options = signing();
    options.insert(options.end(), {"--sign-image", sealPath, "--sign-box", "600,900,120,60"});
    const test::ProcessResult result = exportWith(options, {job});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    expectValidSignature(pdfsig(out() + "/statement.pdf"));
    // The difference of the two pages should be the bar alone, 4,000 pixels. The tolerance of 300
    // leaves room for soft edges: the bar's outline is 2 x (100 + 40) = 280 pixels long.
    const test::GrayPage signed2 = test::renderGray(out() + "/statement.pdf", 2, 96);
    // The black bar of 100 x 40 template pixels, at 96 dpi one pixel each.
    EXPECT_NEAR(static_cast<double>(test::differingPixels(unsigned2, signed2)), 100 * 40, 300);
    // The middle of the bar: 600 + 10 + 50 = 660 across and 900 + 10 + 20 = 930 down. It shows
    // that the box is measured from the top left of the page.
    EXPECT_EQ(signed2.pixels[static_cast<std::size_t>(930 * signed2.width + 660)], '\0');
}

// The seal's transparency is kept: a seal laid over text leaves the text drawn.
TEST_F(EstatementTest, SealOverTextLeavesTheTextDrawn) {
    // The box and its bar in template pixels, which are also the pixels of a page rendered at 96
    // dpi. The --sign-box text below repeats the first four values and must change with them.
    constexpr int kLeft = 120, kTop = 120, kWidth = 120, kHeight = 60, kBar = 5;
    QImage seal(kWidth * 4, kHeight * 4, QImage::Format_ARGB32);  // larger than its box: scaled
    seal.fill(Qt::transparent);
    // 480 x 20 image pixels, which scaling by a quarter turns into a bar of 120 x 5 across the top
    // of the box.
    QPainter(&seal).fillRect(0, 0, kWidth * 4, kBar * 4, Qt::black);
    const std::string sealPath = dir_.pathOf("seal.png");
    ASSERT_TRUE(seal.save(QString::fromStdString(sealPath)));
    // Counts dark pixels in the transparent part of the box. The cast matters where char is
    // signed: a light pixel of 200 would otherwise be negative and count as dark.
    const auto darkBelowBar = [&](const test::GrayPage& page) {
        int dark = 0;
        // Starts two rows below the bar to keep its soft edge out: rows 127 to 179, 53 rows of 120
        // pixels, 6,360 in all.
        for (int y = kTop + kBar + 2; y < kTop + kHeight; ++y)
            for (int x = kLeft; x < kLeft + kWidth; ++x)
                dark += static_cast<unsigned char>(
                            page.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(page.width) +
                                        static_cast<std::size_t>(x)]) < 128;
        return dark;
    };

    const std::string job = statement();
    ASSERT_EQ(exportWith({}, {job}).exitCode, 0);
    const int unsignedDark = darkBelowBar(test::renderGray(out() + "/statement.pdf", 2, 96));
    // On blank paper the later comparison would prove nothing, so enough text has to lie below the
    // box first.
    ASSERT_GT(unsignedDark, 100);  // the box lies over text
    std::vector<std::string> options = signing();
    options.insert(options.end(), {"--sign-image", sealPath, "--sign-box", "120,120,120,60", "--pdfa"});
    const test::ProcessResult result = exportWith(options, {job});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    expectValidSignature(pdfsig(out() + "/statement.pdf"));
    const test::GrayPage signedPage = test::renderGray(out() + "/statement.pdf", 2, 96);
    // An opaque light background would hide the text and bring the count towards 0, an opaque dark
    // one towards 6,360; a transparent seal leaves it nearly as it was.
    EXPECT_NEAR(darkBelowBar(signedPage), unsignedDark, 10);
    // Row 122, column 180 lies in the bar, so the seal was really drawn and the unchanged count
    // does not come from its absence.
    EXPECT_EQ(signedPage.pixels[static_cast<std::size_t>((kTop + 2) * signedPage.width + kLeft + 60)], '\0');
    // Stored without compression, the seal's 480 x 240 pixels at three bytes each would take
    // 345,600 bytes by themselves, more than the limit.
    EXPECT_LT(readFile(out() + "/statement.pdf").size(), 200000u);
}

TEST_F(EstatementTest, ManifestNamesEachJobsFilesCustomerAndChecksums) {
    const std::string manifestPath = dir_.pathOf("manifest.jsonl");
    std::vector<std::string> options = encrypting();
    // With two workers the order of the jobs' lines is not fixed, so the checks below look for
    // text anywhere in the manifest.
    options.insert(options.end(), {"--manifest", manifestPath, "-j", "2"});
    // The same content under another name, so that the third job has an output file of its own,
    // second.pdf.
    const std::string second = dir_.write("second.txt", test::sampleJob("statement.txt"));
    const test::ProcessResult result = exportWith(options, {statement(), confirmation(), second});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    const std::string manifest = readFile(manifestPath);
    EXPECT_EQ(std::count(manifest.begin(), manifest.end(), '\n'), 4);  // three jobs and the summary
    EXPECT_EQ(manifest.find(kIdentityNumber), std::string::npos) << manifest;
    // No character the password comes from: the first three, the rest starred.
    EXPECT_NE(manifest.find("\"id_masked\":\"310***************\""), std::string::npos) << manifest;
    EXPECT_NE(
        manifest.find("\"report\":\"confirmation\",\"name\":\"王秀兰\",\"fund_account\":\"980012345678\""),
        std::string::npos)
        << manifest;
    // Statements carry the e-mail too: they are what a run mails.
    std::size_t emails = 0;
    // Counts the occurrences by searching on from one character after the last match; three jobs
    // give three, the confirmation's among them.
    for (std::size_t at = manifest.find("\"email\":\"wangxl@example.com\""); at != std::string::npos;
         at = manifest.find("\"email\":\"wangxl@example.com\"", at + 1))
        ++emails;
    EXPECT_EQ(emails, 3u) << manifest;
    for (const char* name : {"statement.pdf", "confirmation.pdf", "second.pdf"}) {
        const std::string pdf = out() + "/" + name;
        // sha256sum prints 64 hex digits and then the file name, so the first 64 characters are
        // the sum. It is taken from the file on disk, apart from the export's own calculation.
        const std::string sum = runProcess("/usr/bin/sha256sum", {pdf}).out.substr(0, 64);
        EXPECT_NE(manifest.find("\"sha256\":\"" + sum + "\""), std::string::npos) << name;
        EXPECT_NE(manifest.find("\"bytes\":" + std::to_string(readFile(pdf).size())), std::string::npos)
            << name;
    }
}

// A rerun adds its lines and its summary to the same manifest; documents and manifest are the
// owner's alone; paths are absolute.
TEST_F(EstatementTest, RerunAppendsToTheManifestAndEachRunEndsWithItsSummary) {
    const std::string manifestPath = dir_.pathOf("manifest.jsonl");
    std::vector<std::string> options = encrypting();
    options.insert(options.end(), {"--manifest", manifestPath, "-j", "1"});  // lines in job order
    ASSERT_EQ(exportWith(options, {statement(), confirmation()}).exitCode, 0);
    // The second run has one job that fails, so that its summary differs from the first one in its
    // counts.
    const std::string broken = dir_.write("broken.txt", test::statementWithBadAmount());
    EXPECT_EQ(exportWith(options, {broken}).exitCode, 1);

    const std::vector<std::string> lines = test::linesOf(readFile(manifestPath));
    ASSERT_EQ(lines.size(), 5u) << readFile(manifestPath);
    // rfind with position 0 can match only at the start, so this tests that the line begins with
    // the text.
    EXPECT_EQ(lines[0].rfind("{\"job\":\"" + statement() + "\",\"ok\":true", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("\"file\":\"" + out() + "/statement.pdf\""), std::string::npos) << lines[0];
    // The tail of both summaries, the same because both runs have the same options. It ends in a
    // newline, as linesOf keeps the line ends.
    const std::string shape =
        "\"print_date\":\"20090305\",\"options\":{\"format\":\"pdf\",\"pdfa\":\"none\","
        "\"encrypt\":true,\"user_password\":\"id-last6\",\"signed\":false,\"seal\":false,"
        "\"output_dir\":\"" +
        out() + "\"}}\n";
    EXPECT_EQ(lines[2],
              "{\"summary\":true,\"exported\":2,\"failed\":0,\"not_done\":0,\"interrupted\":false," + shape);
    EXPECT_EQ(lines[3].rfind("{\"job\":\"" + broken + "\",\"ok\":false", 0), 0u) << lines[3];
    EXPECT_EQ(lines[4],
              "{\"summary\":true,\"exported\":0,\"failed\":1,\"not_done\":0,\"interrupted\":false," + shape);
    for (const std::string& path : {manifestPath, out() + "/statement.pdf", out() + "/confirmation.pdf"}) {
        // st_mode also holds the file type; the mask leaves the permission bits. A regular file of
        // mode 0100600 gives 0600, reading and writing for the owner only.
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0) << path;
        EXPECT_EQ(status.st_mode & 0777, 0600u) << path;
    }
}

// Job names are bytes: one that is no UTF-8 is readable with replacement characters and exact
// in base64; quotes, backslashes and control characters are escaped.
TEST(ManifestLine, NamesAreEscapedSoundly) {
    test::ScratchDir dir;
    const std::string file = dir.write("out.pdf", "abc");
    exporter::ManifestEntry entry;
    // The bytes FF and FE occur nowhere in UTF-8, so each becomes a replacement character of its
    // own, EF BF BD. A quote, a backslash and a newline follow for the escapes.
    entry.jobFile = "/jobs/st\xff\xfe\"q\\\n.txt";
    entry.files = {file};
    entry.ok = true;
    entry.pages = 1;
    // The entry carries no size or checksum; manifestLine takes both from the file named in it, so
    // that file must exist.
    const std::string line = exporter::manifestLine(entry);
    EXPECT_EQ(line.rfind("{\"job\":\"/jobs/st\xEF\xBF\xBD\xEF\xBF\xBD\\\"q\\\\\\u000a.txt\","
                         "\"job_base64\":\"L2pvYnMvc3T//iJxXAoudHh0\",\"ok\":true,\"pages\":1,",
                         0),
              0u)
        << line;
    // The three bytes of "abc" and the SHA-256 published for them as a test value.
    EXPECT_NE(
        line.find(
            "\"bytes\":3,\"sha256\":\"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\""),
        std::string::npos)
        << line;
    EXPECT_TRUE(exporter::isUtf8("王秀兰"));
    // CD opens a two-byte sequence, whose second byte must lie between 80 and BF; F5 does not.
    EXPECT_FALSE(exporter::isUtf8("\xCD\xF5"));  // GBK
}

// Arguments that must be turned down, and the start of the message for them, without the program's
// name.
struct EstatementOptionsCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string message;
};
void PrintTo(const EstatementOptionsCase& c, std::ostream* os) { *os << c.name; }

class EstatementBadOptionsTest : public EstatementTest,
                                 public testing::WithParamInterface<EstatementOptionsCase> {};

TEST_P(EstatementBadOptionsTest, ExitTwoBeforeAnyWork) {
    std::vector<std::string> arguments = resolved(GetParam().arguments);
    // Output folder first and a good job last, so that only the case's own arguments can be at
    // fault.
    arguments.insert(arguments.begin(), {"-o", out()});
    arguments.push_back(statement());
    const test::ProcessResult result = runExport(arguments);
    EXPECT_EQ(result.exitCode, 2);
    // Compares the beginning only, so a message may go on with a path that changes from run to
    // run, as the one for the key file does.
    EXPECT_EQ(result.err.rfind("billprint-export: " + GetParam().message, 0), 0u) << result.err;
    // The output folder must not even be made: options are checked first, and the key file is
    // opened before then too.
    EXPECT_FALSE(test::fileExists(out()));
}

// boxOffPage passes both edges: 700 + 120 = 820 is over 794, and 1100 + 60 = 1160 is over 1123.
// badBox has a width of 0. wrongPassphrase gives the owner password's file as the passphrase file,
// a readable file with the wrong content. Several cases break more than one rule, such as
// pngSigned, which also lacks a passphrase; the message shows which check comes first.
INSTANTIATE_TEST_SUITE_P(
    Cases, EstatementBadOptionsTest,
    testing::Values(
        EstatementOptionsCase{"pdfaWithEncrypt",
                              {"--pdfa", "--encrypt", "--owner-password-file", "OWNER"},
                              "--pdfa and --encrypt do not go together: PDF/A forbids encryption"},
        EstatementOptionsCase{"pdfa1bWithEncrypt",
                              {"--pdfa=1b", "--encrypt", "--owner-password-file", "OWNER"},
                              "--pdfa and --encrypt do not go together: PDF/A forbids encryption"},
        EstatementOptionsCase{"encryptWithoutOwner", {"--encrypt"}, "--encrypt needs --owner-password-file"},
        EstatementOptionsCase{"passwordOnCommandLine",
                              {"--encrypt", "--user-password", "123456", "--owner-password-file", "OWNER"},
                              "--user-password takes id-last6 (passwords never come from the command line)"},
        EstatementOptionsCase{"pngSigned",
                              {"--format", "png", "--sign", "P12"},
                              "--encrypt and --sign make PDF files only, not --format png"},
        EstatementOptionsCase{"sealWithoutBox",
                              {"--sign", "P12", "--sign-image", "seal.png"},
                              "--sign-image and --sign-box go together"},
        EstatementOptionsCase{
            "badBox", {"--sign-box", "1,2,0,4"}, "--sign-box takes X,Y,W,H in template pixels"},
        EstatementOptionsCase{"boxOffPage",
                              {"--sign", "P12", "--sign-image", "seal.png", "--sign-box", "700,1100,120,60"},
                              "--sign-box lies off the page (794 x 1123 template pixels)"},
        EstatementOptionsCase{"wrongPassphrase",
                              {"--sign", "P12", "--sign-pass-file", "OWNER"},
                              "Cannot read the signing key file "}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace bp
