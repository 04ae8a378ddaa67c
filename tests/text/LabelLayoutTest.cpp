/*
 * Checks where layoutLabel places a caption: the box after auto size, the lines after wrapping,
 * and the position of each line. Alignment, auto size and word wrap are varied against small boxes
 * whose results can be worked out by hand. The texts are GBK, and the widths follow from a 10 px
 * Song face, in which a Chinese character takes 10 px and a Latin one 5 px.
 */
#include "text/LabelLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/TestSupport.h"

namespace bp {
namespace {

using test::gbk;

const ReportFont kSong10{QStringLiteral("新宋体"), 10};

// Shortens the cases to the three settings they vary; the font is the 10 px one throughout.
LabelStyle style(Alignment alignment, bool autoSize, bool wordWrap) {
    return {kSong10, alignment, autoSize, wordWrap};
}

// The free space is 60 - 20 = 40 px. Left puts none of it before the line (100), center half (120)
// and right all of it (140).
TEST(LabelLayout, AlignmentPlacesEachLine) {
    const LabelBox box{100, 50, 60, 12};
    const std::string text = gbk("中文");  // 20 px
    EXPECT_DOUBLE_EQ(layoutLabel(text, box, style(Alignment::Left, false, false)).lines[0].x, 100);
    EXPECT_DOUBLE_EQ(layoutLabel(text, box, style(Alignment::Center, false, false)).lines[0].x, 120);
    EXPECT_DOUBLE_EQ(layoutLabel(text, box, style(Alignment::Right, false, false)).lines[0].x, 140);
    EXPECT_DOUBLE_EQ(layoutLabel(text, box, style(Alignment::Left, false, false)).lines[0].y, 50);
}

// The box shrinks from 60 to the text's 30 px. Left keeps the left edge at 100, center takes half
// the difference (115), and right keeps the right edge at 160, which puts the left one at 130. The
// height stays 12.
TEST(LabelLayout, AutoSizeKeepsTheEdgeTheAlignmentNames) {
    const LabelBox box{100, 0, 60, 12};
    const std::string text = gbk("中文字");  // 30 px
    struct Case {
        Alignment alignment;
        double left;
    };
    for (const auto& c :
         {Case{Alignment::Left, 100}, Case{Alignment::Center, 115}, Case{Alignment::Right, 130}}) {
        const LabelLayoutResult r = layoutLabel(text, box, style(c.alignment, true, false));
        EXPECT_EQ(r.box, (LabelBox{c.left, 0, 30, 12}));
        ASSERT_EQ(r.lines.size(), 1u);
        EXPECT_DOUBLE_EQ(r.lines[0].x, c.left);
    }
}

// Auto size wins over word wrap when both are set. Six characters need 60 px, and the right edge
// stays at 20, so the left edge moves to 20 - 60 = -40.
TEST(LabelLayout, AutoSizeGrowsInsteadOfWrapping) {
    const LabelLayoutResult r =
        layoutLabel(gbk("一二三四五六"), {0, 0, 20, 30}, style(Alignment::Right, true, true));
    EXPECT_DOUBLE_EQ(r.box.width, 60);
    EXPECT_DOUBLE_EQ(r.box.left, -40);
    ASSERT_EQ(r.lines.size(), 1u);
}

// The box reaches from 10 to 35. Lines start at 10 and 20 and end at 20 and 30; the third would
// end at 40 and is left out.
TEST(LabelLayout, WordWrapContinuesOnLinesSpacedByCharacterHeight) {
    const LabelLayoutResult r =
        layoutLabel(gbk("一二三四五六七"), {0, 10, 30, 25}, style(Alignment::Left, false, true));
    ASSERT_EQ(r.lines.size(), 2u);  // the third line would reach below the box
    EXPECT_EQ(r.lines[0], (LabelLine{GlyphRun(gbk("一二三"), kSong10), 0, 10}));
    EXPECT_EQ(r.lines[1], (LabelLine{GlyphRun(gbk("四五六"), kSong10), 0, 20}));
}

// Lines are kept per thread by text, font and wrapping width: the same text in another font, box
// width or wrapping must not come back as the lines laid out first, however often it comes and
// however many other texts came between.
TEST(LabelLayout, TheSameTextLaysOutAsItsFontWidthAndWrappingSay) {
    const std::string text = gbk("一二三四五六");
    const ReportFont song12{kSong10.face, 12};
    struct Case {
        const char* name;
        LabelBox box;
        LabelStyle style;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"wraps at 30", {0, 0, 30, 60}, style(Alignment::Left, false, true), {"一二三", "四五六"}},
        {"wraps at 40", {0, 0, 40, 60}, style(Alignment::Left, false, true), {"一二三四", "五六"}},
        {"no wrap", {0, 0, 30, 60}, style(Alignment::Left, false, false), {"一二三四五六"}},
        {"auto size", {0, 0, 30, 60}, style(Alignment::Left, true, true), {"一二三四五六"}},
        {"12 px", {0, 0, 30, 60}, {song12, Alignment::Left, false, true}, {"一二", "三四", "五六"}},
    };
    // Lays out all cases in turn, so that each one follows calls with the same text and other
    // settings. The label in the message tells which of the three passes failed.
    const auto check = [&](const char* when) {
        for (const Case& c : cases) {
            const LabelLayoutResult r = layoutLabel(text, c.box, c.style);
            std::vector<std::string> lines;
            for (const LabelLine& line : r.lines) lines.push_back(std::string(line.run.gbk()));
            std::vector<std::string> expected;
            for (const std::string& line : c.lines) expected.push_back(gbk(line.c_str()));
            EXPECT_EQ(lines, expected) << c.name << ", " << when;
        }
    };
    check("first");
    check("again");
    // Ten thousand different short texts in the first case's style and width, so that they differ
    // from the text under test only in their characters.
    for (int i = 0; i < 10000; ++i) layoutLabel(std::to_string(i), {0, 0, 30, 60}, cases[0].style);
    check("after many other texts");
}

// The box is 4 px high and a line needs 10. The first line comes back all the same, while the
// second is dropped as usual.
TEST(LabelLayout, FirstLineIsDrawnEvenWhenTallerThanTheBox) {
    const LabelLayoutResult r =
        layoutLabel(gbk("一二三四"), {0, 0, 20, 4}, style(Alignment::Left, false, true));
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0].run.gbk(), gbk("一二"));
}

// The line is 70 px long in a 30 px box; it is neither wrapped nor cut.
TEST(LabelLayout, WithoutWordWrapALongCaptionStaysOneLine) {
    const LabelLayoutResult r =
        layoutLabel(gbk("一二三四五六七"), {0, 0, 30, 40}, style(Alignment::Left, false, false));
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0].run.gbk(), gbk("一二三四五六七"));
}

// An empty caption gives no line at all, while a single blank is text and gives one.
TEST(LabelLayout, EmptyAndBlankCaptions) {
    EXPECT_TRUE(layoutLabel("", {0, 0, 30, 12}, style(Alignment::Left, false, true)).lines.empty());
    const LabelLayoutResult blank = layoutLabel(" ", {0, 0, 30, 12}, style(Alignment::Left, false, true));
    ASSERT_EQ(blank.lines.size(), 1u);
    EXPECT_EQ(blank.lines[0].run.gbk(), " ");
}

TEST(LabelLayout, BlanksLeftAtAWrapDoNotPlaceTheLine) {
    // "ab " and "cd": the blank ends the upper line, past the 20 px box.
    const LabelBox box{100, 0, 20, 24};
    struct Case {
        Alignment alignment;
        double firstLineX, secondLineX;
    };
    // Only the 10 px of "ab" count in the 20 px box, giving 105 centered and 110 at the right, the
    // same as for "cd". With the blank counted the upper line would be 15 px wide and start at
    // 102.5 or 105.
    for (const auto& c : {Case{Alignment::Center, 105, 105}, Case{Alignment::Right, 110, 110},
                          Case{Alignment::Left, 100, 100}}) {
        const LabelLayoutResult r = layoutLabel("ab cd", box, style(c.alignment, false, true));
        ASSERT_EQ(r.lines.size(), 2u);
        EXPECT_EQ(r.lines[0].run.gbk(), "ab ");
        EXPECT_DOUBLE_EQ(r.lines[0].x, c.firstLineX);
        EXPECT_DOUBLE_EQ(r.lines[1].x, c.secondLineX);
    }
    // Blanks before a line break or at the caption's end are the caption's own.
    EXPECT_DOUBLE_EQ(layoutLabel("ab ", box, style(Alignment::Right, false, true)).lines[0].x, 105);
    // Here the caption itself ends the line, so the blank counts: 100 + 20 - 15 = 105.
    EXPECT_DOUBLE_EQ(layoutLabel("ab \r\ncd", box, style(Alignment::Right, false, true)).lines[0].x, 105);
}

}  // namespace
}  // namespace bp
