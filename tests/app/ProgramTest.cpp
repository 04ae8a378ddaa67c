// BillPrintOrvel run as the host runs it, on a machine without a display.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/common/ProcessRun.h"
#include "tests/common/ScratchDir.h"

namespace bp {
namespace {

using test::billPrintOrvelProgram;
using test::runProcess;
using test::withoutDisplay;

// One run of the program: its arguments and what it must print. The name becomes part of the
// test's name, so it must be unique and hold only letters, digits and underscores.
struct StartCase {
    const char* name;
    std::vector<std::string> arguments;
    // Compared in full, with the final newline, so any extra line on stderr fails the case.
    std::string expectedStderr;
};
// GoogleTest finds this overload by argument type and shows the name in its output instead of the
// struct's bytes.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class ProgramStartTest : public testing::TestWithParam<StartCase> {};

// The cases pin down which argument is taken as the job file: the first that is not empty after
// blanks and quotes are dropped. So "", "\"\"", "/no/such/file" reports the third, while "-style",
// "fusion", "/no/such/file" reports "-style". With no argument the message lacks both the name and
// the full stop.
TEST_P(ProgramStartTest, ReportsTheJobFileThatCannotBeOpened) {
    const test::ProcessResult result =
        runProcess(billPrintOrvelProgram(), GetParam().arguments, withoutDisplay());
    EXPECT_EQ(result.err, GetParam().expectedStderr);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.exitCode, 1);
    // Together with exit code 1 this tells an orderly refusal from a crash.
    EXPECT_EQ(result.signal, 0);
}

// Qt sees only the program name: its own options stay the job's arguments.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramStartTest,
    testing::Values(
        StartCase{"noSuchFile", {"/no/such/file"}, "Cannot open file /no/such/file.\n"},
        StartCase{"withSettings",
                  {"/no/such/file", std::string(15, '0') + ",", std::string(14, '0') + "@"},
                  "Cannot open file /no/such/file.\n"},
        StartCase{"blanksStripped", {" /no/such/file\t"}, "Cannot open file /no/such/file.\n"},
        StartCase{"emptyArgumentSkipped", {"", "\"\"", "/no/such/file"}, "Cannot open file /no/such/file.\n"},
        StartCase{"noArgument", {}, "Cannot open file \n"},
        StartCase{"platformOption", {"-platform", "xcb"}, "Cannot open file -platform.\n"},
        StartCase{"styleOption", {"-style", "fusion", "/no/such/file"}, "Cannot open file -style.\n"},
        StartCase{"qwindowtitleOption", {"-qwindowtitle", "x"}, "Cannot open file -qwindowtitle.\n"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ProgramTest, StaleDisplayFallsBackToNoDisplay) {
    test::ProcessOptions options = withoutDisplay();
    // Set on top of the options without a display, so the program does find a DISPLAY value and
    // has to cope with it.
    options.set = {{"DISPLAY", ":93"}};
    const test::ProcessResult result = runProcess(billPrintOrvelProgram(), {"/no/such/file"}, options);
    EXPECT_EQ(result.err, "Cannot open file /no/such/file.\n");
    EXPECT_EQ(result.exitCode, 1);
}

// fontconfig's own lines about a configuration it cannot read reach no one: the job's line is
// all there is.
TEST(ProgramTest, FontconfigsOwnComplaintsStayOffStderr) {
    const test::ScratchDir dir;
    test::ProcessOptions options = withoutDisplay();
    // The system's fonts, and an element fontconfig does not know, which it complains of.
    const std::string config =
        "<fontconfig><include>/etc/fonts/fonts.conf</include><no-such-element/></fontconfig>";
    options.set = {{"FONTCONFIG_FILE", dir.write("fonts.conf", config)}};
    const test::ProcessResult result = runProcess(billPrintOrvelProgram(), {"/no/such/file"}, options);
    // Equality, not a search for the line: a single fontconfig warning beside it would fail the
    // test.
    EXPECT_EQ(result.err, "Cannot open file /no/such/file.\n");
    EXPECT_EQ(result.exitCode, 1);
}

TEST(ProgramTest, UnreadableJobFileIsReportedAndKept) {
    const test::ScratchDir dir;
    const std::string job = dir.write("job.txt", "1\r\n0\r\n");
    // The file exists but has no permission bits, so opening it fails for another reason than in
    // the cases with a missing path. It has to be written before this.
    ASSERT_EQ(chmod(job.c_str(), 0), 0);
    test::ProcessOptions options = withoutDisplay();
    options.withoutPermissionOverride = geteuid() == 0;  // root would read it anyway
    const test::ProcessResult result = runProcess(billPrintOrvelProgram(), {job}, options);
    // Has to come before the expectations: when the child could not be prepared, the program's
    // output says nothing about the job file.
    if (result.exitCode == test::kCannotPrepareChild) GTEST_SKIP() << "this root may not drop capabilities";
    EXPECT_EQ(result.err, "Cannot open file " + job + ".\n");
    EXPECT_EQ(result.exitCode, 1);
    // A job that could not be read must still be there after the run.
    EXPECT_TRUE(test::fileExists(job));
}

}  // namespace
}  // namespace bp
