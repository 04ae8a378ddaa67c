/*
 * Checks the conversion between GBK bytes and Unicode in both directions, and the character length
 * that callers step through GBK text with. Bad input never fails: undecodable bytes become U+FFFD,
 * and characters without a GBK code become a question mark.
 */
#include "text/Gbk.h"

#include <gtest/gtest.h>

#include "tests/common/TestSupport.h"

namespace bp {
namespace {

using test::gbk;

TEST(Gbk, RoundTripsChineseAndAscii) {
    const std::string text = gbk("中文 ABC 123 开放式基金（）。“”——……");
    EXPECT_EQ(gbkToUtf8(text), "中文 ABC 123 开放式基金（）。“”——……");
    EXPECT_EQ(unicodeToGbk(gbkToUnicode(text)), text);
}

TEST(Gbk, KnownCodes) {
    EXPECT_EQ(gbk("中"), "\xD6\xD0");
    EXPECT_EQ(gbk("元"), "\xD4\xAA");
    // The euro sign is the single byte 0x80, not a pair.
    EXPECT_EQ(gbk("€"), "\x80");
    EXPECT_EQ(gbkToUtf8("\x80"), "€");
}

struct CharLengthCase {
    const char* name;
    std::string text;
    std::size_t pos;
    int length;
};

// A lead byte counts as two only with a valid trail byte after it. 0x40 is one although it is
// ASCII; 0x7F, a control character or the end of the text leave the lead on its own.
TEST(Gbk, CharLength) {
    const CharLengthCase cases[] = {
        {"ascii", "ab", 0, 1},
        {"chinese", "\xD6\xD0", 0, 2},
        {"trail in ascii range", "\x81\x40", 0, 2},
        {"lone lead at end", "a\xD6", 1, 1},
        {"lead then 0x7F", "\xD6\x7F", 0, 1},
        {"lead then control", "\xD6\x0A", 0, 1},
        {"0xFF is no lead", "\xFF\xA1", 0, 1},
        {"0x80 is one byte", "\x80\xA1", 0, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(gbkCharLength(c.text, c.pos), c.length) << c.name;
}

TEST(Gbk, BadBytesDecodeAsOneReplacementEach) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string expected;
    };
    // The literal before "b" is split because a hex escape would otherwise take the b as a further
    // digit.
    const Case cases[] = {
        {"lone lead at end", "a\xD6", u"a\uFFFD"},
        {"lead before control",
         "\xD6\x0A"
         "b",
         u"\uFFFD\nb"},
        {"lead before 0x7F", "\xD6\x7F", u"\uFFFD\x7F"},
        {"0xFF", "\xFF", u"\uFFFD"},
        {"unassigned pair", "\xA2\xA0", u"\uFFFD\uFFFD"},
    };
    for (const auto& c : cases) {
        const QString decoded = gbkToUnicode(c.bytes);
        EXPECT_EQ(decoded, QString::fromStdU16String(c.expected)) << c.name;
    }
}

TEST(Gbk, UnencodableBecomesQuestionMark) {
    EXPECT_EQ(unicodeToGbk(u"a\uD55Cb"), "a?b");      // Hangul has no GBK code
    EXPECT_EQ(unicodeToGbk(u"x\U0001F600y"), "x?y");  // one '?' for a surrogate pair
}

TEST(Gbk, EmptyText) {
    EXPECT_TRUE(gbkToUnicode("").isEmpty());
    EXPECT_EQ(unicodeToGbk(QStringView()), "");
}

}  // namespace
}  // namespace bp
