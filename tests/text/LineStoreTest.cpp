/*
 * Feeds raw bytes to LineStore::fromBytes and reads the lines back through count() and line(). One
 * table carries the rules for breaks, NUL and blanks; allLines turns a store into a vector, so
 * that the number of lines and their content are compared together. Overlong lines and
 * out-of-range indexes have tests of their own.
 */
#include "text/LineStore.h"

#include <gtest/gtest.h>

namespace bp {
namespace {

using Lines = std::vector<std::string>;

Lines allLines(const LineStore& store) {
    Lines lines;
    for (int i = 0; i < store.count(); ++i) lines.push_back(store.line(i));
    return lines;
}

struct Case {
    const char* name;
    // A std::string, because two rows contain NUL and pass their length; a plain literal would end
    // at that byte.
    std::string bytes;
    Lines expected;
};

TEST(LineStore, LineRules) {
    const Case cases[] = {
        {"no final break", "a\r\nb", {"a", "b"}},
        {"final CR LF opens no line", "a\r\nb\r\n", {"a", "b"}},
        {"two final breaks leave an empty last line", "a\r\nb\r\n\r\n", {"a", "b", ""}},
        {"lone LF", "a\nb\n", {"a", "b"}},
        {"lone CR", "a\rb\r", {"a", "b"}},
        {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
        {"empty file", "", {}},
        {"only a break", "\r\n", {""}},
        {"text ends at NUL", std::string("a\r\nb\0c\r\nd", 9), {"a", "b"}},
        {"NUL first", std::string("\0a", 2), {}},
        {"byte-order mark stays in line 0",
         "\xEF\xBB\xBF"
         "1\r\n",
         {"\xEF\xBB\xBF"
          "1"}},
        {"blanks kept", "  1  \r\n", {"  1  "}},
    };
    for (const auto& c : cases) EXPECT_EQ(allLines(LineStore::fromBytes(c.bytes)), c.expected) << c.name;
}

TEST(LineStore, LongLineKeepsItsFirst4096Bytes) {
    const std::string longLine(5000, 'x');
    const LineStore store = LineStore::fromBytes(longLine + "\r\nnext");
    // The 904 bytes past the limit are dropped, not carried into a line of their own, so "next"
    // stays at index 1.
    ASSERT_EQ(store.count(), 2);
    EXPECT_EQ(store.line(0), std::string(LineStore::kMaxLineBytes, 'x'));
    EXPECT_EQ(store.line(1), "next");
}

TEST(LineStore, LinePastTheEndReadsEmpty) {
    const LineStore store = LineStore::fromBytes("a\r\nb");
    EXPECT_EQ(store.line(2), "");
    EXPECT_EQ(store.line(-1), "");
    EXPECT_EQ(LineStore().line(0), "");
}

}  // namespace
}  // namespace bp
