/*
 * Checks that asMessageLine puts one blank in place of each control byte, so "a\r\nb" gets two and
 * the length is kept, while GBK and UTF-8 bytes from 0x80 up pass through unchanged.
 */
#include "text/MessageLine.h"

#include <gtest/gtest.h>

#include "tests/common/TestSupport.h"

namespace bp {
namespace {

TEST(AsMessageLine, ControlCharactersBecomeBlanksAndTextStays) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"Cannot open file /x", "Cannot open file /x"},
        {"a\r\nb", "a  b"},
        {"tab\there", "tab here"},
        {"\x1b[2Jgone", " [2Jgone"},
        {std::string("nul\0end", 7), "nul end"},
        {"del\x7f", "del "},
        {test::gbk("金额：无效"), test::gbk("金额：无效")},
        {"\xe9\x87\x91", "\xe9\x87\x91"},  // UTF-8 passes untouched
    };
    for (const Case& c : cases) EXPECT_EQ(asMessageLine(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace bp
