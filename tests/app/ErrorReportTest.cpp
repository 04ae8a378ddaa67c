/*
 * Pins the text of a failed job's error line. The table feeds messages through errorReportText,
 * whose added full stop depends only on the last byte, and the final test captures stderr to check
 * the line reportError writes.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/ErrorReport.h"

namespace bp {
namespace {

struct TextCase {
    const char* name;
    std::string message;
    std::string expected;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class ErrorReportTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(ErrorReportTextTest, AppendsAFullStopAfterBytesAboveIt) {
    EXPECT_EQ(errorReportText(GetParam().message), GetParam().expected);
}

// The last byte is compared with '.', 0x2E: '/' is 0x2F and gains a stop, while '-' (0x2D), ')'
// and a blank do not. Trail bytes such as 0xc4 must count as unsigned, or they would be negative
// and fall below it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorReportTextTest,
    testing::Values(TextCase{"letter", "Cannot open file /no/such/file", "Cannot open file /no/such/file."},
                    TextCase{"slashIsAboveFullStop", "Cannot open file /tmp/", "Cannot open file /tmp/."},
                    TextCase{"digit", "List index out of bounds (0", "List index out of bounds (0."},
                    TextCase{"closingParenthesisIsBelow", "List index out of bounds (0)",
                             "List index out of bounds (0)"},
                    TextCase{"fullStopItself", "Done.", "Done."}, TextCase{"hyphenIsBelow", "a-", "a-"},
                    TextCase{"blankIsBelow", "Cannot open file ", "Cannot open file "},
                    TextCase{"amountError", "'1,5x' is not a valid floating point value",
                             "'1,5x' is not a valid floating point value."},
                    TextCase{"gbkTrailByte", "\xce\xc4", "\xce\xc4."},
                    TextCase{"utf8TrailByte", "\xe6\x96\x87", "\xe6\x96\x87."}, TextCase{"empty", "", ""}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ErrorReportTest, WritesOneLineToStderrWithoutADisplay) {
    testing::internal::CaptureStderr();
    // CR and LF each become one blank, so the two-byte break leaves two.
    reportError("\xe6\x96\x87\xe4\xbb\xb6\r\nline two");  // "文件"
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\xe6\x96\x87\xe4\xbb\xb6  line two.\n");
}

}  // namespace
}  // namespace bp
