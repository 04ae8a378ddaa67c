// What each element kind draws, placed in a band at (0, 100) on a 794 x 1123 page.
#include "reports/engine/BandLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "reports/output/PngOutput.h"
#include "tests/engine/EngineFixtures.h"
#include "tests/common/TestSupport.h"
#include "text/LabelLayout.h"

namespace bp::test {
namespace {

// At this size a Chinese character is 12 px wide, which is what the expected widths below are
// counted from.
const ReportFont kSong{QStringLiteral("新宋体"), 12};
const QRectF kPage(0, 0, 794, 1123);
constexpr double kBandTop = 100;

// Coordinates are relative to the band. The white fills expected below come from the color an
// Element starts with, since none is set here.
Element label(const std::string& caption, int left, int top, int width, int height) {
    Element element;
    element.name = "QRLabel1";
    element.caption = caption;
    element.left = left;
    element.top = top;
    element.width = width;
    element.height = height;
    element.font = kSong;
    return element;
}

// With the band at x 0 and y 100, an element at (10, 2) is expected at (10, 102) on the page.
std::vector<DrawOp> layOut(const Element& element, int pageNumber = 1, bool blankData = false) {
    Band band;
    band.name = "QRBand1";
    band.height = 0;  // no background of its own, so only the element's operations remain
    band.elements.push_back(element);
    std::vector<DrawOp> ops;
    layOutBand(band, BandPlacement{0, kBandTop, 794, kPage, pageNumber, blankData}, ops);
    return ops;
}

// The whole list is compared, so order counts too: later operations paint over earlier ones, and a
// background drawn after its text would hide it.
TEST(BandLayout, BandBackgroundThenElementsInTemplateOrder) {
    Band band;
    band.height = 24;
    band.color = colors::clSilver;
    band.elements = {label("A", 10, 2, 50, 13), label("B", 20, 2, 50, 13)};
    std::vector<DrawOp> ops;
    layOutBand(band, BandPlacement{0, kBandTop, 794, kPage}, ops);
    const QRectF a(10, 102, 50, 13), b(20, 102, 50, 13);
    const std::vector<DrawOp> expected{
        FillRect{QRectF(0, 100, 794, 24), colors::clSilver},
        FillRect{a, colors::clWhite}, DrawText{"A", 10, 102, a, kSong},
        FillRect{b, colors::clWhite}, DrawText{"B", 20, 102, b, kSong},
    };
    EXPECT_EQ(ops, expected);
}

TEST(BandLayout, LabelDrawsItsLaidOutLinesClippedToItsBox) {
    // Two lines of 12 px fit a 24 px box; the third would reach below it and is not drawn.
    Element wrapped = label(gbk("基金代码基金简称销售机构"), 10, 0, 48, 24);
    const QRectF box(10, 100, 48, 24);
    // Twelve characters at 12 px fill a 48 px box four to a line, which makes three lines at 100,
    // 112 and 124, and the box ends at 124. The expected texts come from layoutLabel itself, so
    // the first line is also checked against a literal at the end.
    const LabelLayoutResult layout = layoutLabel(
        wrapped.caption, LabelBox{10, 100, 48, 24}, LabelStyle{kSong, Alignment::Left, false, true});
    ASSERT_EQ(layout.lines.size(), 2u);
    const std::vector<DrawOp> expected{
        FillRect{box, colors::clWhite},
        DrawText{layout.lines[0].text, 10, 100, box, kSong},
        DrawText{layout.lines[1].text, 10, 112, box, kSong},
    };
    EXPECT_EQ(layOut(wrapped), expected);
    EXPECT_EQ(layout.lines[0].text, gbk("基金代码"));
}

TEST(BandLayout, AutoSizedLabelFillsItsTextWidth) {
    Element autoSized = label(gbk("打印日期："), 444, 62, 61, 13);
    autoSized.autoSize = true;
    autoSized.alignment = Alignment::Center;
    // The layout gets page coordinates, so top 62 becomes 162. The left edge is read back from the
    // result, because shrinking a centred box from 61 to 60 px may move it.
    const LabelLayoutResult layout =
        layoutLabel(autoSized.caption, LabelBox{444, 162, 61, 13},
                    LabelStyle{kSong, Alignment::Center, true, true});
    const QRectF box(layout.box.left, layout.box.top, layout.box.width, layout.box.height);
    EXPECT_EQ(box.width(), 60);  // five 12 px characters
    const std::vector<DrawOp> expected{
        FillRect{box, colors::clWhite},
        DrawText{autoSized.caption, box.left(), 162, box, kSong},
    };
    EXPECT_EQ(layOut(autoSized), expected);
}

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
    // A lone blank draws no text but keeps its fill, a transparent label keeps its text without a
    // fill, and a box without width or height gives no operation even with a caption.
    const Case cases[] = {
        {"single blank on silver", shaded, {FillRect{shadedBox, colors::clSilver}}},
        {"empty caption", label("", 0, 0, 50, 13), {FillRect{QRectF(0, 100, 50, 13), colors::clWhite}}},
        {"transparent", transparent,
         {DrawText{"X", 0, 100, QRectF(0, 100, 50, 13), kSong}}},
        {"width 0", label("LabName3", 461, 44, 0, 10), {}},
        {"height 0", label("LabName3", 461, 44, 111, 0), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(layOut(c.element), c.expected) << c.name;
}

TEST(BandLayout, PageEdgeCutsWhatRunsPastIt) {
    // The cut line: 757 px from x 40 ends 3 px beyond the right edge of the page.
    const Element cutLine = label(std::string(193, '-'), 40, 236, 757, 16);
    // Only 794 - 40 = 754 px may remain, in the fill as well as in the text's clip.
    const std::vector<DrawOp> ops = layOut(cutLine);
    const QRectF onPage(40, 336, 754, 16);
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(std::get<FillRect>(ops[0]).rect, onPage);
    EXPECT_EQ(std::get<DrawText>(ops[1]).clip, onPage);
    // Wholly off the page: nothing.
    EXPECT_TRUE(layOut(label("X", 800, 0, 50, 13)).empty());
}

TEST(BandLayout, ShapesImagesAndPageNumbers) {
    Element shape = label("", 403, 27, 55, 30);
    // A shape yields a single operation and, unlike a label, no background fill; its top is 100 +
    // 27.
    shape.kind = ElementKind::Shape;
    EXPECT_EQ(layOut(shape), (std::vector<DrawOp>{DrawShape{QRectF(403, 127, 55, 30)}}));

    Element image = label("", 14, 236, 25, 10);
    image.kind = ElementKind::Image;
    image.picture = QImage(25, 15, QImage::Format_RGB32);
    image.picture.fill(Qt::gray);
    // At its own size from the corner; the 15 px picture is clipped to the 10 px box.
    EXPECT_EQ(layOut(image), (std::vector<DrawOp>{DrawImage{image.picture, QPointF(14, 336),
                                                           QRectF(14, 336, 25, 10)}}));

    Element pageNumber = label("", 706, 7, 33, 14);
    pageNumber.kind = ElementKind::SysData;
    const std::vector<DrawOp> ops = layOut(pageNumber, 12);
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(std::get<DrawText>(ops[1]).text, "12");
}

TEST(BandLayout, DataTextShowsTheCurrentRow) {
    auto table = tableOf({"000001", std::string(301, '9')});
    Element dataText = label("", 44, 5, 49, 13);
    dataText.kind = ElementKind::DBText;
    dataText.dataSet = table;
    dataText.dataField = "c_col1";
    // Lays the element out anew at each call and keeps just the text operations, so it follows the
    // table's cursor and later changes to dataText, which it holds by reference.
    const auto textOf = [&](bool blankData) {
        std::vector<std::string> texts;
        for (const DrawOp& op : layOut(dataText, 1, blankData)) {
            if (const auto* text = std::get_if<DrawText>(&op)) texts.push_back(text->text);
        }
        return texts;
    };
    table->first();
    EXPECT_EQ(textOf(false), (std::vector<std::string>{"000001"}));
    // Blank data suppresses the value although the cursor stands on a row.
    EXPECT_EQ(textOf(true), (std::vector<std::string>{}));
    table->next();
    // Without wrapping, the 301 nines stay on one line and show the cut at 300 characters;
    // wrapping in a 49 px box would split them.
    dataText.wordWrap = false;
    EXPECT_EQ(textOf(false), (std::vector<std::string>{std::string(300, '9')}));
    // Past the last row there is no value, so no text operation is expected.
    table->next();
    EXPECT_EQ(textOf(false), (std::vector<std::string>{}));
}

// Leftmost and rightmost dark pixel columns of what an element draws on row band 100..118.
std::pair<int, int> inkColumns(const Element& element) {
    Page page;
    page.ops = layOut(element);
    const QImage image = PngOutput::render(page);
    // Both start outside the image, so an element without dark pixels returns (width, -1).
    int first = image.width(), last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 100; y < 118; ++y) {
            // Half grey is the bound, so faint edge pixels of smoothed glyphs do not count as ink.
            if (qGray(image.pixel(x, y)) >= 128) continue;
            first = std::min(first, x);
            last = std::max(last, x);
        }
    }
    return {first, last};
}

// The statement's transaction fund-name and fee columns: the first line of each wraps at a
// blank that hangs past the box's edge, and must stand where the same words would without it.
TEST(BandLayout, WrappedLinesAreAlignedByTheirInk) {
    const ReportFont song11{QStringLiteral("新宋体"), 11};
    struct Case {
        const char* text;
        const char* firstLine;
        Alignment alignment;
        int left, width;
    };
    // Were the hanging blank counted in the line's width, centring would put the ink half a blank
    // too far left, and right alignment a whole blank.
    const Case cases[] = {{"Fund A Class I", "Fund A Class", Alignment::Center, 139, 67},
                          {"12.50 per unit", "12.50 per", Alignment::Right, 608, 69}};
    for (const Case& c : cases) {
        const auto inBox = [&](const char* text) {
            Element box = label(text, c.left, 6, c.width, 12);  // one line shows
            box.font = song11;
            box.alignment = c.alignment;
            return box;
        };
        const auto [first, last] = inkColumns(inBox(c.text));
        EXPECT_GT(first, c.left) << c.text;  // nothing clipped at the left edge
        // In the right-aligned case the last column of the box is 608 + 69 - 1 = 676, so ink may
        // reach 675 at most.
        EXPECT_LT(last, c.left + c.width - 1) << c.text;
        // The same words alone in the same box are the reference, so the test needs no pixel
        // positions that depend on the font's exact widths.
        EXPECT_EQ(std::pair(first, last), inkColumns(inBox(c.firstLine))) << c.text;
    }
}

}  // namespace
}  // namespace bp::test
