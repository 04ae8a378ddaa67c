/*
 * Checks how GBK text is broken into visual lines, at three levels. splitVisualLines applies the
 * breaking rules to a given text width, WrapToWidth takes the outer width of a box and appends to
 * the caller's list, and WrappingTextBox keeps its text and its lines across several added lines.
 * Expected lines are written in UTF-8 and converted to GBK before they are compared.
 */
#include "text/LineSplitter.h"

#include <gtest/gtest.h>

#include "tests/common/TestSupport.h"

namespace bp {
namespace {

using test::gbk;
using Lines = std::vector<std::string>;

// A Song face of 10 px: Chinese characters 10 px, Latin characters 5 px.
const ReportFont kSong10{QStringLiteral("新宋体"), 10};
// Nine and twelve pixels: the same name wraps differently in the two template boxes, so the box
// tests need both fonts.
const ReportFont kLabName1Font{QStringLiteral("新宋体"), 9, false, ReportFont::kGb2312Charset};
const ReportFont kLabCustNameFont{QStringLiteral("新宋体"), 12, false, ReportFont::kGb2312Charset};

Lines gbkLines(std::initializer_list<const char*> utf8) {
    Lines lines;
    for (const char* line : utf8) lines.push_back(gbk(line));
    return lines;
}

// Starts from an empty list, so the result holds the lines of this text alone. The width is the
// outer one; the text gets less than that.
Lines wrapped(std::string_view utf8, int outerWidth, const ReportFont& font) {
    Lines lines;
    WrapToWidth(gbk(utf8), outerWidth, font, lines);
    return lines;
}

// The width here is the room for the text itself, without any box margin around it.
struct SplitCase {
    const char* name;
    const char* text;  // UTF-8, written as GBK
    double width;
    std::initializer_list<const char*> expected;
};

TEST(SplitVisualLines, Rules) {
    // With 10 px Chinese and 5 px Latin characters each row can be worked out by hand. "一二三。四五" at
    // 30 px has room for 一二三, but then 。 would start the next line, so 三 moves down with it. In
    // "A\tB" the tab reaches the stop at 40 px and B ends at 45, so 45 px hold the line and 44 do
    // not.
    const SplitCase cases[] = {
        {"fits", "张三", 30, {"张三"}},
        {"Chinese fills up to the last whole character", "一二三四五", 30, {"一二三", "四五"}},
        {"one character wider than the line", "一二", 5, {"一", "二"}},
        {"Latin breaks after the space", "AB CDE", 25, {"AB ", "CDE"}},
        {"spaces at a break stay on the upper line", "AB   CD", 10, {"AB   ", "CD"}},
        {"a word wider than the line is cut", "ABCDEFGHIJ", 30, {"ABCDEF", "GHIJ"}},
        {"Latin run inside Chinese is one unit", "地址ABC123号", 40, {"地址", "ABC123号"}},
        {"Latin run wider than the line", "地ABCDEFGHIJ", 30, {"地", "ABCDEF", "GHIJ"}},
        {"last opportunity may be a Chinese boundary", "AB CD一二", 40, {"AB CD一", "二"}},
        {"no line starts with closing punctuation", "一二三。四五", 30, {"一二", "三。四", "五"}},
        {"no line starts with a full-width comma", "一二，三", 20, {"一", "二，", "三"}},
        {"no line ends with opening punctuation", "一二《三四》", 30, {"一二", "《三", "四》"}},
        {"dash pair stays whole", "一二——三", 30, {"一二", "——三"}},
        {"ellipsis pair stays whole", "一二……", 30, {"一二", "……"}},
        {"ASCII closing mark stays with its word", "一二ab,c", 35, {"一二", "ab,c"}},
        {"line breaks end lines", "一二\r\n三\n四\r五", 100, {"一二", "三", "四", "五"}},
        {"an empty line between breaks", "一\r\n\r\n二", 100, {"一", "", "二"}},
        {"no final empty visual line", "一\r\n", 100, {"一"}},
        {"a final empty line after two breaks", "一\r\n\r\n", 100, {"一", ""}},
        {"only a break", "\r\n", 100, {""}},
        {"the empty text", "", 100, {}},
        {"tab advances to the next stop", "A\tB", 44, {"A\t", "B"}},
        {"tab fits", "A\tB", 45, {"A\tB"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitVisualLines(gbk(c.text), kSong10, c.width), gbkLines(c.expected)) << c.name;
}

// Joining the lines must give back the text byte for byte, spaces at the breaks and undecodable
// bytes included. The texts contain no line breaks, since those end a line without being part of
// it.
TEST(SplitVisualLines, KeepsEveryByteOfALine) {
    const std::string texts[] = {
        gbk("上海市浦东新区陆家嘴环路1000号恒生银行大厦（近银城中路）35楼3501室"),
        "\xD6\xD0\xFF\xD6\x7F\xD6",  // bad bytes: never read past the end
        gbk("ZHANG San Feng, 一二三 four five six."),
    };
    for (const std::string& text : texts) {
        // At 1 px no character fits, so each line must still take one or the splitting would never
        // end.
        for (double width : {1.0, 20.0, 57.0, 105.0}) {
            std::string joined;
            for (const std::string& line : splitVisualLines(text, kSong10, width)) {
                // An empty line here would mean a break that consumed nothing.
                EXPECT_FALSE(line.empty());
                joined += line;
            }
            EXPECT_EQ(joined, text) << width;
        }
    }
}

// The name is both the text to wrap and the label of a failure. Punctuation decides two of the 111
// px cases: （ would fit as the eleventh character but may not end a line, so the first line has
// ten, and 曼 moves down because · may not start one.
TEST(WrapToWidth, NamesInTheTemplateBoxes) {
    struct Case {
        const char* name;
        int width;
        const ReportFont* font;
        std::initializer_list<const char*> expected;
    };
    // The 111 px box holds 11 characters of 9 px, the 231 px box 18 characters of 12 px.
    const Case cases[] = {
        {"张三", 111, &kLabName1Font, {"张三"}},
        {"上海浦东发展银行股份有限公司第一营业部",
         111,
         &kLabName1Font,
         {"上海浦东发展银行股份有", "限公司第一营业部"}},
        {"上海浦东发展银行股份有限公司第一营业部",
         231,
         &kLabCustNameFont,
         {"上海浦东发展银行股份有限公司第一营业", "部"}},
        {"招商银行股份有限公司（上海）", 111, &kLabName1Font, {"招商银行股份有限公司", "（上海）"}},
        {"招商银行股份有限公司（上海）", 231, &kLabCustNameFont, {"招商银行股份有限公司（上海）"}},
        {"艾合买提江阿不都热合曼·吐尔逊", 111, &kLabName1Font, {"艾合买提江阿不都热合", "曼·吐尔逊"}},
        {"ALEXANDER CHRISTOPHERSON", 111, &kLabName1Font, {"ALEXANDER ", "CHRISTOPHERSON"}},
        {"中国工商银行股份有限公司北京市分行营业部机构客户服务中心",
         111,
         &kLabName1Font,
         {"中国工商银行股份有限公", "司北京市分行营业部机构", "客户服务中心"}},
    };
    for (const auto& c : cases) EXPECT_EQ(wrapped(c.name, c.width, *c.font), gbkLines(c.expected)) << c.name;
}

// The list belongs to the caller, who must empty it before reuse if only the new lines are wanted.
TEST(WrapToWidth, AppendsWithoutEmptyingTheList) {
    Lines lines{"kept"};
    WrapToWidth(gbk("张三"), 111, kLabName1Font, lines);
    WrapToWidth("", 111, kLabName1Font, lines);  // the empty name adds nothing
    EXPECT_EQ(lines, (Lines{"kept", gbk("张三")}));
}

TEST(WrappingTextBox, AddedLineIsWrapped) {
    WrappingTextBox memo = makeMemoTextBox();
    memo.clear();
    // Thirteen Chinese characters and four digits take 13 x 15 + 4 x 7.5 = 225 px; one more
    // character would need 240.
    memo.addLine(gbk("上海市浦东新区陆家嘴环路1000号恒生银行大厦35楼"));
    ASSERT_EQ(memo.lineCount(), 2);
    // 232 px: fifteen characters of 15 px, or twelve and "1000号".
    EXPECT_EQ(memo.line(0), gbk("上海市浦东新区陆家嘴环路1000号"));
    EXPECT_EQ(memo.line(1), gbk("恒生银行大厦35楼"));
    // An index past the last line gives an empty string, so lines can be read without asking for
    // the count first.
    EXPECT_EQ(memo.line(2), "");
}

// Differs from WrapToWidth, which adds nothing for an empty text: an added empty line still counts
// as one. The earlier text shows that clear() really removes it.
TEST(WrappingTextBox, EmptyAddressIsOneEmptyLine) {
    WrappingTextBox memo = makeMemoTextBox();
    memo.addLine(gbk("上海"));
    memo.clear();
    memo.addLine("");
    EXPECT_EQ(memo.lineCount(), 1);
    EXPECT_EQ(memo.line(0), "");
}

// Each added line is stored with its own CR LF, and the break after the last one does not count as
// a third line.
TEST(WrappingTextBox, KeepsItsTextUntilCleared) {
    WrappingTextBox memo = makeMemoTextBox();
    memo.addLine(gbk("上海"));
    memo.addLine(gbk("北京"));
    EXPECT_EQ(memo.lineCount(), 2);
    EXPECT_EQ(memo.text(), gbk("上海\r\n北京\r\n"));
}

// Only an added line is laid out; what the box holds must still be the whole text's lines.
TEST(WrappingTextBox, LinesAreThoseOfItsWholeText) {
    // The cases are those where joining matters. "上海\r" followed by the box's own CR LF makes two
    // breaks, and so does a line starting with LF after the CR LF before it; both leave an empty
    // line in between.
    const struct {
        const char* name;
        std::initializer_list<const char*> added;  // UTF-8
    } cases[] = {
        {"two plain lines", {"上海", "北京"}},
        {"a line that wraps between two", {"甲", "上海市浦东新区陆家嘴环路1000号恒生银行大厦35楼", "乙"}},
        {"a line ending in a lone CR", {"上海\r", "北京"}},
        {"a line starting with LF", {"上海", "\n北京"}},
        {"empty lines", {"", "", "上海"}},
    };
    for (const auto& c : cases) {
        WrappingTextBox memo = makeMemoTextBox();
        for (const char* line : c.added) memo.addLine(gbk(line));
        // Splits the complete text afresh at the same font and width, as the reference for the
        // lines the box built up one addition at a time.
        const Lines whole = splitVisualLines(memo.text(), memo.font(), memo.formattingWidth());
        Lines held;
        for (int i = 0; i < memo.lineCount(); ++i) held.push_back(memo.line(i));
        EXPECT_EQ(held, whole) << c.name;
    }
}

// For the same outer width the memo has less room for text than the temporary box, so its lines
// may be shorter but not longer, and it needs at least as many of them.
TEST(WrappingTextBox, HoldsNoMorePerLineThanATemporaryBoxOfTheSameWidth) {
    const std::string address =
        gbk("新疆维吾尔自治区乌鲁木齐市天山区解放南路（人民广场东侧）中山路街道办事处"
            "幸福里小区第十二号楼三单元十一层一千一百零二号房间");
    WrappingTextBox memo = makeMemoTextBox();
    memo.addLine(address);
    Lines temporary;
    WrapToWidth(address, memo.outerWidth(), memo.font(), temporary);
    EXPECT_LT(memo.formattingWidth(), temporaryBoxFormattingWidth(memo.outerWidth(), memo.font()));
    ASSERT_GE(memo.lineCount(), static_cast<int>(temporary.size()));
    // Sizes are in bytes, which works as a measure because every character of this address takes
    // two. The temporary box's first line serves as the limit for a full line.
    for (int i = 0; i < memo.lineCount(); ++i) EXPECT_LE(memo.line(i).size(), temporary.front().size()) << i;
    // The narrower room must show in the result: here the memo's first line really holds fewer
    // characters.
    EXPECT_LT(memo.line(0).size(), temporary.front().size());
}

}  // namespace
}  // namespace bp
