// billprint-export in the operator's language: its help follows the locale, while the lines
// scripts read (a job's failure, the summary) and the exit code read the same in every locale.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/export/ExportTestSupport.h"

namespace bp {
namespace {

using Environment = std::vector<std::pair<std::string, std::string>>;

struct LanguageCase {
    const char* name;
    Environment environment;  // on top of a clean locale
    const char* helpStart;
};

test::ProcessResult runExportWith(const Environment& environment, const std::vector<std::string>& arguments) {
    test::ProcessOptions options = test::withoutDisplay();
    options.unset.insert(options.unset.end(), {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_CTYPE"});
    options.set.insert(options.set.end(), environment.begin(), environment.end());
    return test::runProcess(test::exportProgram(), arguments, options);
}

// The batch's stderr with the summary's times taken out.
std::string withoutTimes(const std::string& err) {
    static const std::regex kTimes("[0-9.]+ s, [0-9.]+ documents/s");
    return std::regex_replace(err, kTimes, "T s, R documents/s");
}

class ExportLanguageTest : public test::ExportJobsTest {};

TEST_F(ExportLanguageTest, HelpFollowsTheLocaleWhileJobLinesAndSummaryStay) {
    const LanguageCase cases[] = {
        {"C", {{"LC_ALL", "C"}}, "Usage: billprint-export [options] JOBFILE...\n"},
        {"zh_CN", {{"LANG", "zh_CN.UTF-8"}}, "用法：billprint-export [选项] JOBFILE...\n"},
        {"LC_ALL beats LANG", {{"LANG", "zh_CN.UTF-8"}, {"LC_ALL", "C.UTF-8"}}, "Usage: billprint-export"},
        {"LANGUAGE asks for zh_CN", {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "zh_CN:en"}}, "用法："},
        {"zh_TW", {{"LANG", "zh_TW.UTF-8"}}, "Usage: billprint-export"},
    };
    const std::string good = statement();
    const std::string bad = job("bad.txt", test::statementWithBadAmount());
    const std::vector<std::string> batch = {"-j", "1", "-o", out(), good, bad};
    const test::ProcessResult english = runExportWith({{"LC_ALL", "C"}}, batch);
    ASSERT_EQ(english.exitCode, 1) << english.err;
    ASSERT_EQ(test::linesOf(english.err).size(), 2u) << english.err;
    EXPECT_EQ(english.err.rfind(bad + ": ", 0), 0u) << english.err;

    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ProcessResult help = runExportWith(c.environment, {"--help"});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_EQ(help.out.rfind(c.helpStart, 0), 0u) << help.out;
        // The quoted job line of the exit codes stays as scripts grep for it.
        EXPECT_NE(help.out.find("\"JOBFILE: not done\""), std::string::npos) << help.out;

        const test::ProcessResult run = runExportWith(c.environment, batch);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(withoutTimes(run.err), withoutTimes(english.err));
    }
}

}  // namespace
}  // namespace bp
