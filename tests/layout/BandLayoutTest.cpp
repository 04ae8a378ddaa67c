// What each element kind draws, placed in a band at (0, 100) on a 794 x 1123 page.
#include "layout/BandLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/common/TestSupport.h"
#include "tests/layout/BandFixtures.h"
#include "tests/layout/EngineFixtures.h"
#include "text/LabelLayout.h"

namespace bp::test {
namespace {

// Operations are painted in list order, so the band's fill has to come first or it would cover its
// labels. The two label boxes overlap (x 10 to 60 and 20 to 70), which makes their order visible
// too.
TEST(BandLayout, BandBackgroundThenElementsInTemplateOrder) {
    Band band;
    band.height = 24;
    band.color = colors::clSilver;
    band.elements = {label("A", 10, 2, 50, 13), label("B", 20, 2, 50, 13)};
    std::vector<DrawOp> ops;
    layOutBand(band, BandPlacement{0, kBandTop, 794, kPage}, ops);
    // Element positions are relative to the band: top 2 in a band at 100 gives y 102.
    const QRectF a(10, 102, 50, 13), b(20, 102, 50, 13);
    const std::vector<DrawOp> expected{
        FillRect{QRectF(0, 100, 794, 24), colors::clSilver},
        FillRect{a, colors::clWhite},
        drawTextOf("A", 10, 102, a, kSong, {}),
        FillRect{b, colors::clWhite},
        drawTextOf("B", 20, 102, b, kSong, {}),
    };
    EXPECT_EQ(ops, expected);
}

TEST(BandLayout, LabelDrawsItsLaidOutLinesClippedToItsBox) {
    // Two lines of 12 px fit a 24 px box; the third would reach below it and is not drawn.
    Element wrapped = label(gbk("基金代码基金简称销售机构"), 10, 0, 48, 24);
    const QRectF box(10, 100, 48, 24);
    // The expected runs come from the same layoutLabel call the band should make, given page
    // coordinates. The last check of the test pins the break itself: 48 px hold four 12 px
    // characters, so the first line is the first four of twelve.
    const LabelLayoutResult layout = layoutLabel(wrapped.caption, LabelBox{10, 100, 48, 24},
                                                 LabelStyle{kSong, Alignment::Left, false, true});
    ASSERT_EQ(layout.lines.size(), 2u);
    const std::vector<DrawOp> expected{
        FillRect{box, colors::clWhite},
        DrawText{layout.lines[0].run, 10, 100, box, kSong, {}},
        DrawText{layout.lines[1].run, 10, 112, box, kSong, {}},
    };
    EXPECT_EQ(layOut(wrapped), expected);
    EXPECT_EQ(layout.lines[0].run.gbk(), gbk("基金代码"));
}

// Auto-sizing replaces the designed width of 61 by the text's own 60, and both the fill and the
// clip use the new box. Since the box is exactly as wide as the text, a centred line starts at its
// left edge.
TEST(BandLayout, AutoSizedLabelFillsItsTextWidth) {
    Element autoSized = label(gbk("打印日期："), 444, 62, 61, 13);
    autoSized.autoSize = true;
    autoSized.alignment = Alignment::Center;
    const LabelLayoutResult layout = layoutLabel(autoSized.caption, LabelBox{444, 162, 61, 13},
                                                 LabelStyle{kSong, Alignment::Center, true, true});
    const QRectF box(layout.box.left, layout.box.top, layout.box.width, layout.box.height);
    EXPECT_EQ(box.width(), 60);  // five 12 px characters
    const std::vector<DrawOp> expected{
        FillRect{box, colors::clWhite},
        drawTextOf(autoSized.caption, box.left(), 162, box, kSong, {}),
    };
    EXPECT_EQ(layOut(autoSized), expected);
}

// Background and text are decided separately. A blank or empty caption still paints its box, a
// transparent label paints only text, and a box without width or height yields no operations, even
// with a caption.
TEST(BandLayout, BackgroundOnlyWhereNothingShows) {
    struct Case {
        const char* name;
        Element element;
        std::vector<DrawOp> expected;
    };
    Element transparent = label("X", 0, 0, 50, 13);
    transparent.transparent = true;
    Element shaded = label(" ", 38, 1, 715, 24);
    shaded.color = colors::clSilver;
    const QRectF shadedBox(38, 101, 715, 24);
    const Case cases[] = {
        {"single blank on silver", shaded, {FillRect{shadedBox, colors::clSilver}}},
        {"empty caption", label("", 0, 0, 50, 13), {FillRect{QRectF(0, 100, 50, 13), colors::clWhite}}},
        {"transparent", transparent, {drawTextOf("X", 0, 100, QRectF(0, 100, 50, 13), kSong, {})}},
        {"width 0", label("LabName3", 461, 44, 0, 10), {}},
        {"height 0", label("LabName3", 461, 44, 111, 0), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(layOut(c.element), c.expected) << c.name;
}

TEST(BandLayout, PageEdgeCutsWhatRunsPastIt) {
    // The cut line: 757 px from x 40 ends 3 px beyond the right edge of the page.
    const Element cutLine = label(std::string(193, '-'), 40, 236, 757, 16);
    const std::vector<DrawOp> ops = layOut(cutLine);
    // 40 + 757 = 797 against a page width of 794, so 754 px remain. The fill and the text's clip
    // are both cut to that; the text itself is not shortened.
    const QRectF onPage(40, 336, 754, 16);
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(std::get<FillRect>(ops[0]).rect, onPage);
    EXPECT_EQ(std::get<DrawText>(ops[1]).clip, onPage);
    // Wholly off the page: nothing.
    EXPECT_TRUE(layOut(label("X", 800, 0, 50, 13)).empty());
}

// Shapes and images produce a single operation with no background fill, although the label()
// helper they start from gives one to a label. A page number is drawn like a label, fill first and
// then text, so its text is the second operation.
TEST(BandLayout, ShapesImagesAndPageNumbers) {
    Element shape = label("", 403, 27, 55, 30);
    shape.kind = ElementKind::Shape;
    EXPECT_EQ(layOut(shape), (std::vector<DrawOp>{DrawShape{QRectF(403, 127, 55, 30)}}));

    Element image = label("", 14, 236, 25, 10);
    image.kind = ElementKind::Image;
    image.picture = QImage(25, 15, QImage::Format_RGB32);
    image.picture.fill(Qt::gray);
    // At its own size from the corner; the 15 px picture is clipped to the 10 px box.
    EXPECT_EQ(layOut(image),
              (std::vector<DrawOp>{DrawImage{image.picture, QPointF(14, 336), QRectF(14, 336, 25, 10)}}));

    Element pageNumber = label("", 706, 7, 33, 14);
    pageNumber.kind = ElementKind::SysData;
    // The number comes from the placement, not from the element, whose caption is empty.
    const std::vector<DrawOp> ops = layOut(pageNumber, 12);
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(std::get<DrawText>(ops[1]).run.gbk(), "12");
}

TEST(BandLayout, DataTextShowsTheCurrentRow) {
    // Two rows: an ordinary value and one of 301 characters, one more than the text that is
    // expected to be drawn.
    auto table = tableOf({"000001", std::string(301, '9')});
    Element dataText = label("", 44, 5, 49, 13);
    dataText.kind = ElementKind::DBText;
    dataText.dataSet = table;
    dataText.dataField = "c_col1";
    // Collects only the drawn texts, leaving out the background fill. It captures dataText by
    // reference, so the later change to wordWrap takes effect in the calls that follow it.
    const auto textOf = [&](bool blankData) {
        std::vector<std::string> texts;
        for (const DrawOp& op : layOut(dataText, 1, blankData)) {
            if (const auto* text = std::get_if<DrawText>(&op)) texts.push_back(text->run.gbk());
        }
        return texts;
    };
    // The element shows whichever row the shared table stands on, and layOut does not move it, so
    // the test steps the cursor itself.
    table->first();
    EXPECT_EQ(textOf(false), (std::vector<std::string>{"000001"}));
    // With blankData set nothing is drawn, even though the current row has a value.
    EXPECT_EQ(textOf(true), (std::vector<std::string>{}));
    table->next();
    // Wrapping is turned off so that the long value stays in one text operation and its length can
    // be compared directly.
    dataText.wordWrap = false;
    EXPECT_EQ(textOf(false), (std::vector<std::string>{std::string(300, '9')}));
    // Steps past the second and last row. With no current row the element draws no text and does
    // not fail.
    table->next();
    EXPECT_EQ(textOf(false), (std::vector<std::string>{}));
}

}  // namespace
}  // namespace bp::test
