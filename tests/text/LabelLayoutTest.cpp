#include "text/LabelLayout.h"

#include <gtest/gtest.h>

#include "tests/common/TestSupport.h"

namespace bp {
namespace {

using test::gbk;

const ReportFont kSong10{QStringLiteral("新宋体"), 10};

LabelStyle style(Alignment alignment, bool autoSize, bool wordWrap) {
    return {kSong10, alignment, autoSize, wordWrap};
}

TEST(LabelLayout, AlignmentPlacesEachLine) {
    const LabelBox box{100, 50, 60, 12};
    const std::string text = gbk("中文");  // 20 px
    EXPECT_DOUBLE_EQ(layoutLabel(text, box, style(Alignment::Left, false, false)).lines[0].x, 100);
    EXPECT_DOUBLE_EQ(layoutLabel(text, box, style(Alignment::Center, false, false)).lines[0].x, 120);
    EXPECT_DOUBLE_EQ(layoutLabel(text, box, style(Alignment::Right, false, false)).lines[0].x, 140);
    EXPECT_DOUBLE_EQ(layoutLabel(text, box, style(Alignment::Left, false, false)).lines[0].y, 50);
}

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

TEST(LabelLayout, AutoSizeGrowsInsteadOfWrapping) {
    const LabelLayoutResult r =
        layoutLabel(gbk("一二三四五六"), {0, 0, 20, 30}, style(Alignment::Right, true, true));
    EXPECT_DOUBLE_EQ(r.box.width, 60);
    EXPECT_DOUBLE_EQ(r.box.left, -40);
    ASSERT_EQ(r.lines.size(), 1u);
}

TEST(LabelLayout, WordWrapContinuesOnLinesSpacedByCharacterHeight) {
    const LabelLayoutResult r =
        layoutLabel(gbk("一二三四五六七"), {0, 10, 30, 25}, style(Alignment::Left, false, true));
    ASSERT_EQ(r.lines.size(), 2u);  // the third line would reach below the box
    EXPECT_EQ(r.lines[0], (LabelLine{GlyphRun(gbk("一二三"), kSong10), 0, 10}));
    EXPECT_EQ(r.lines[1], (LabelLine{GlyphRun(gbk("四五六"), kSong10), 0, 20}));
}

TEST(LabelLayout, FirstLineIsDrawnEvenWhenTallerThanTheBox) {
    const LabelLayoutResult r =
        layoutLabel(gbk("一二三四"), {0, 0, 20, 4}, style(Alignment::Left, false, true));
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0].run.gbk(), gbk("一二"));
}

TEST(LabelLayout, WithoutWordWrapALongCaptionStaysOneLine) {
    const LabelLayoutResult r =
        layoutLabel(gbk("一二三四五六七"), {0, 0, 30, 40}, style(Alignment::Left, false, false));
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0].run.gbk(), gbk("一二三四五六七"));
}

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
    EXPECT_DOUBLE_EQ(layoutLabel("ab \r\ncd", box, style(Alignment::Right, false, true)).lines[0].x, 105);
}

}  // namespace
}  // namespace bp
