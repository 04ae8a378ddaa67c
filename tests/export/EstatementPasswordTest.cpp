// The user password as the investor types it from the card, the owner-password file read with
// care, and --user-password-file: each document opened by qpdf with the typed form, each job
// without a password failing with no file left unencrypted.
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <string>
#include <vector>

#include "export/IdentityPassword.h"
#include "tests/export/ExportTestSupport.h"
#include "text/Error.h"
#include "text/Gbk.h"

namespace bp {
namespace {

using test::runExport;

constexpr const char* kIdentityNumber = "310115197803214528";  // in both samples
constexpr const char* kFundAccount = "980012345678";
// Fifteen characters, above the twelve the program asks of an owner password.
constexpr const char* kOwnerPassword = "Owner-Secret-42";

// The search goes on after the inserted text, so a replacement that contains the searched text is
// not replaced again and the loop ends.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// qpdf takes a user or an owner password here. It exits with 0 only when the file opens and the
// check finds neither errors nor warnings, so a damaged file counts as not opening.
bool opensWith(const std::string& pdf, const std::string& password) {
    return test::runProcess("/usr/bin/qpdf", {"--password=" + password, "--check", pdf}).exitCode == 0;
}

struct IdentityCase {
    const char* name;
    const char* number;  // UTF-8, as the record holds it (in GBK)
    const char* typed;   // empty: no password, the job fails
    const char* masked;  // in the manifest
};
// Without this GoogleTest would print the parameter's raw contents in its messages instead of the
// case's name.
void PrintTo(const IdentityCase& c, std::ostream* os) { *os << c.name; }

// The typed form is the last six digits or letters, with full-width digits made plain, x made
// capital and separators skipped: A123456(7) ends in 234567. The mask keeps the number's length
// and shows three characters at most, fewer where the password starts earlier: two for A123456(7),
// none for A12345, which is all password. The military number ends in a character that is neither
// digit nor letter, so it gives no password.
const IdentityCase kIdentityCases[] = {
    {"mainland", "310115197803214528", "214528", "310***************"},
    {"lowercaseX", "31010519780321451x", "21451X", "310***************"},
    {"fullWidth", "３１０１１５１９７８０３２１４５２８", "214528", "３１０***************"},
    {"ideographicSpace", "310115197803214528\u3000", "214528", "310****************"},
    {"separators", "310115-19780321-4528", "214528", "310*****************"},
    {"hongKong", "A123456(7)", "234567", "A1********"},
    {"short", "A12345", "A12345", "******"},
    {"military", "军字第00123456号", "", "军字第*********"},
};

// Without the program: the password each gives, and a mask that shows none of it.
TEST(IdentityPassword, CardFormAndMask) {
    for (const IdentityCase& c : kIdentityCases) {
        const QString number = QString::fromUtf8(c.number);
        EXPECT_EQ(exporter::passwordSafeMask(number).toStdString(), c.masked) << c.name;
        if (*c.typed == '\0') {
            EXPECT_THROW(exporter::identityPassword(number), Error) << c.name;
            continue;
        }
        const exporter::IdentityPassword password = exporter::identityPassword(number);
        EXPECT_EQ(password.password, c.typed) << c.name;
        const QString mask = exporter::passwordSafeMask(number);
        // startsAt counts in the number as written, and the first star may not come after it. In
        // an 18-digit number the last six start at 12 and the stars already at 3.
        EXPECT_LE(mask.indexOf(u'*'), password.startsAt) << c.name;
    }
}

// Gives each test its own owner password file and runs the export with encryption on. Tests vary
// the job through statementOf() and the options through encrypt().
class EstatementPasswordTest : public test::ExportJobsTest {
protected:
    // The file ends in a newline, so each run that opens a document with kOwnerPassword also shows
    // that the newline is not part of the password.
    void SetUp() override { owner_ = dir_.write("owner.txt", std::string(kOwnerPassword) + "\n"); }

    // The sample statement, its identity number and fund account replaced.
    std::string statementOf(const std::string& name, const std::string& identityUtf8,
                            const std::string& account = kFundAccount) const {
        // The sample is GBK, where digits are the same bytes as in ASCII and never the second byte
        // of a character, so a plain byte search finds the number. Only the new identity number
        // needs converting.
        std::string text =
            replaced(test::sampleJob("statement.txt"), kIdentityNumber, utf8ToGbk(identityUtf8));
        return job(name, replaced(text, kFundAccount, account));
    }

    test::ProcessResult encrypt(std::vector<std::string> options,
                                const std::vector<std::string>& jobs) const {
        options.insert(options.begin(), {"-o", out(), "--print-date", "20090305", "--encrypt"});
        // A case that names its own owner file keeps it; the others get the default, so the option
        // is given just once.
        if (std::find(options.begin(), options.end(), "--owner-password-file") == options.end())
            options.insert(options.end(), {"--owner-password-file", owner_});
        options.insert(options.end(), jobs.begin(), jobs.end());
        return runExport(options);
    }

    std::string owner_;
};

// Takes the same table through the whole program, from the GBK record to the finished PDF.
class IdentityNumberTest : public EstatementPasswordTest, public testing::WithParamInterface<IdentityCase> {};

TEST_P(IdentityNumberTest, OpensWithWhatTheInvestorTypes) {
    const IdentityCase& c = GetParam();
    const test::ProcessResult result = encrypt({}, {statementOf("case.txt", c.number)});
    const std::string pdf = out() + "/case.pdf";
    // Without a password the job has to fail and leave no PDF, since a file written anyway would
    // be readable by anyone.
    if (*c.typed == '\0') {
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("does not end in six digits or capital letters"), std::string::npos)
            << result.err;
        EXPECT_FALSE(test::fileExists(pdf));
        return;
    }
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(opensWith(pdf, c.typed));
    EXPECT_TRUE(opensWith(pdf, kOwnerPassword));
    // A wrong password has to fail, otherwise the two checks above would also pass on a file that
    // is not encrypted.
    EXPECT_FALSE(opensWith(pdf, "000000"));
}

INSTANTIATE_TEST_SUITE_P(Cases, IdentityNumberTest, testing::ValuesIn(kIdentityCases),
                         [](const auto& test) { return std::string(test.param.name); });

// In refusal, OWNER stands for the path of the file, which is known only once the test has written
// it.
struct OwnerFileCase {
    const char* name;
    std::string bytes;
    std::string refusal;  // empty: accepted, and the owner opens with kOwnerPassword
};
void PrintTo(const OwnerFileCase& c, std::ostream* os) { *os << c.name; }

class OwnerPasswordFileTest : public EstatementPasswordTest,
                              public testing::WithParamInterface<OwnerFileCase> {};

TEST_P(OwnerPasswordFileTest, ReadAsUtf8OrRefusedBeforeAnyWork) {
    const std::string path = dir_.write("owner-case.txt", GetParam().bytes);
    const test::ProcessResult result = encrypt({"--owner-password-file", path}, {statement()});
    if (GetParam().refusal.empty()) {
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_TRUE(opensWith(out() + "/statement.pdf", kOwnerPassword));
        return;
    }
    // Exit code 2 refuses the whole run, where a failed job gives 1. The output folder must not
    // even exist, which shows that no job was started.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err,
              "billprint-export: The owner password " + replaced(GetParam().refusal, "OWNER", path) + "\n");
    EXPECT_FALSE(test::fileExists(out()));
}

// The byte order mark, trailing blanks and line ends, the ideographic space among them, are
// dropped before the password is judged. A file of blanks is therefore reported as empty, not as
// too short. "Short-pass1" has eleven characters, one below the limit. In the GBK case the first
// byte, CD, needs a following byte from 80 to BF, but F5 comes next.
INSTANTIATE_TEST_SUITE_P(
    Cases, OwnerPasswordFileTest,
    testing::Values(
        OwnerFileCase{"bomAndTrailingBlanks", std::string("\xEF\xBB\xBF") + kOwnerPassword + " \t\r\n", ""},
        OwnerFileCase{"ideographicSpaceAtEnd", std::string(kOwnerPassword) + "\u3000\n", ""},
        OwnerFileCase{"gbk", "\xCD\xF5\xD0\xE3\xC0\xBC-Owner-Secret\n", "file OWNER is not UTF-8 text"},
        OwnerFileCase{"short", "Short-pass1\n", "in OWNER is shorter than 12 characters"},
        OwnerFileCase{"blank", "  \n", "file OWNER is empty"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(EstatementPasswordTest, OwnerPasswordFileThatIsAFolderOrMissingIsNamed) {
    // Each message names the path, and the two causes are told apart: a folder is not reported as
    // a file that cannot be read.
    for (const auto& [path, line] : std::vector<std::pair<std::string, std::string>>{
             {dir_.path(), "The owner password file " + dir_.path() + " is a folder"},
             {dir_.pathOf("none.txt"), "Cannot read the owner password file " + dir_.pathOf("none.txt") +
                                           ": No such file or directory"}}) {
        const test::ProcessResult result = encrypt({"--owner-password-file", path}, {statement()});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.err, "billprint-export: " + line + "\n");
    }
}

// One run: a listed account opens with its password; a missing, duplicated or empty entry
// fails that job and leaves no file.
TEST_F(EstatementPasswordTest, UserPasswordFileGivesEachAccountItsOwn) {
    // The byte order mark stands right before the first account, so that account is found only if
    // the mark is dropped. Its password also has a blank and a carriage return behind it that must
    // go. The account ending in 2 is left out on purpose.
    const std::string users = dir_.write("users.txt",
                                         "\xEF\xBB\xBF"
                                         "980000000001\tSea-Lantern-7 \r\n"
                                         "980000000003\tfirst\n"
                                         "980000000003\tsecond\n"
                                         "980000000004\t\n");
    const std::vector<std::string> jobs = {statementOf("listed.txt", kIdentityNumber, "980000000001"),
                                           statementOf("missing.txt", kIdentityNumber, "980000000002"),
                                           statementOf("twice.txt", kIdentityNumber, "980000000003"),
                                           statementOf("empty.txt", kIdentityNumber, "980000000004")};
    const test::ProcessResult result = encrypt({"--user-password-file", users, "-j", "1"}, jobs);
    // One failed job is enough for exit code 1, although listed.txt succeeds in the same run.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(opensWith(out() + "/listed.pdf", "Sea-Lantern-7"));
    // The job still holds the sample's identity number, so this shows that the listed password
    // replaces the one taken from the number instead of standing beside it.
    EXPECT_FALSE(opensWith(out() + "/listed.pdf", "214528"));
    for (const auto& [name, line] : std::vector<std::pair<std::string, std::string>>{
             {"missing", "The user password file has no password for fund account 980000000002"},
             {"twice", "The user password file lists fund account 980000000003 more than once"},
             {"empty", "The user password file gives fund account 980000000004 an empty password"}}) {
        const std::string expected = name + ".txt: ";
        EXPECT_NE(result.err.find(expected + line), std::string::npos) << result.err;
        EXPECT_FALSE(test::fileExists(out() + "/" + name + ".pdf")) << name;
    }
    // Passwords must not appear in the error output, not even when other entries of the same file
    // are reported.
    EXPECT_EQ(result.err.find("Sea-Lantern"), std::string::npos);
}

// A customer who types the owner password would open the document with the owner's rights, so the
// run is refused as a whole with exit code 2, before the clash can reach a document.
TEST_F(EstatementPasswordTest, OwnerPasswordThatIsACustomersIsRefused) {
    const std::string users =
        dir_.write("users.txt", std::string(kFundAccount) + "\t" + kOwnerPassword + "\n");
    const test::ProcessResult result = encrypt({"--user-password-file", users}, {statement()});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err,
              "billprint-export: The owner password in " + owner_ + " is a customer's password too\n");
}

TEST_F(EstatementPasswordTest, AJobWithoutCustomerRecordSaysSo) {
    std::string text = test::sampleJob("statement.txt");
    // The customer record is the line whose first field is "1". The newline before it stays and
    // its own goes: with record at 10 and the next newline at 30, the 20 characters from 11 to 30
    // are erased, and the lines around it remain whole.
    const std::size_t record = text.find("\n\"1\",");
    text.erase(record + 1, text.find('\n', record + 1) - record);
    const test::ProcessResult result = encrypt({}, {job("nocustomer.txt", text)});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("nocustomer.txt: The job has no customer record"), std::string::npos)
        << result.err;
    EXPECT_FALSE(test::fileExists(out() + "/nocustomer.pdf"));
}

}  // namespace
}  // namespace bp
