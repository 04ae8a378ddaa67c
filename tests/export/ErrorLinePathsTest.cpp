// A job file's name in the error lines of both programs, and a template file's in the template
// check's: UTF-8 where it decodes in the locale, \xCD escapes for the rest, never GBK bytes read
// as if they were text.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/common/ProcessRun.h"
#include "tests/export/ExportTestSupport.h"

namespace bp {
namespace {

struct PathCase {
    const char* name;
    const char* locale;
    std::string path;
    std::string shown;
};
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class ErrorLinePathTest : public testing::TestWithParam<PathCase> {
protected:
    test::ProcessOptions inLocale() const {
        test::ProcessOptions options = test::withoutDisplay();
        options.unset.emplace_back("LANGUAGE");
        options.set = {{"LC_ALL", GetParam().locale}};
        return options;
    }
};

TEST_P(ErrorLinePathTest, BillPrintOrvelShowsTheJobFile) {
    const test::ProcessResult result =
        test::runProcess(test::billPrintOrvelProgram(), {GetParam().path}, inLocale());
    EXPECT_EQ(result.err, "Cannot open file " + GetParam().shown + ".\n");
    EXPECT_EQ(result.exitCode, 1);
}

TEST_P(ErrorLinePathTest, BillprintExportShowsTheJobFile) {
    const test::ProcessResult result = test::runProcess(test::exportProgram(), {GetParam().path}, inLocale());
    EXPECT_NE(result.err.find(GetParam().shown + ": Cannot open file " + GetParam().shown + "\n"),
              std::string::npos)
        << result.err;
}

TEST_P(ErrorLinePathTest, TemplateCheckShowsTheFile) {
    const test::ProcessResult result =
        test::runProcess(test::exportProgram(), {"--check-templates", GetParam().path}, inLocale());
    EXPECT_EQ(result.err,
              GetParam().shown +
                  ": names no report template (untBillPrintJJJYDZD.json or untBillPrintJJZHQRS.json)\n");
    EXPECT_NE(result.exitCode, 0);
}

// "王秀兰" in UTF-8 and in GBK.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorLinePathTest,
    testing::Values(
        PathCase{"utf8NameInUtf8Locale", "C.UTF-8", "/no/such/王秀兰.txt", "/no/such/王秀兰.txt"},
        PathCase{"utf8NameInChineseLocale", "zh_CN.UTF-8", "/no/such/王秀兰.txt", "/no/such/王秀兰.txt"},
        PathCase{"gbkNameInUtf8Locale", "C.UTF-8", "/no/such/\xcd\xf5\xd0\xe3\xc0\xbc.txt",
                 "/no/such/\\xCD\\xF5\\xD0\\xE3\\xC0\\xBC.txt"},
        PathCase{"utf8NameInCLocale", "C", "/no/such/\xe7\x8e\x8b.txt", "/no/such/\\xE7\\x8E\\x8B.txt"},
        PathCase{"asciiName", "C.UTF-8", "/no/such/job.txt", "/no/such/job.txt"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace bp
