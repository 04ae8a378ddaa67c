// A synthetic report rendered to PNG, probed at a few named pixels.
#include "render/PngOutput.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>

#include "layout/PrintRun.h"
#include "tests/layout/EngineFixtures.h"
#include "text/Error.h"

namespace bp::test {
namespace {

// A shaded bar, a shape and a scissors-sized picture on a page whose rows run onto page 2.
const char* const kReportJson = R"({
  "name": "frmPngTest",
  "bands": [
    {"name": "Header", "kind": "PageHeader", "height": 112},
    {"name": "Title", "kind": "Title", "height": 700, "elements": [
      {"name": "Bar", "kind": "Label", "left": 38, "top": 0, "width": 715, "height": 32,
       "caption": "基金持有情况", "color": "clSilver", "font": {"face": "新宋体", "height": 20}},
      {"name": "Box", "kind": "Shape", "left": 403, "top": 100, "width": 55, "height": 30},
      {"name": "Cut", "kind": "Label", "left": 40, "top": 200, "width": 757, "height": 16,
       "caption": "----------------------------------------------------------------------------------------------------------------------------------------------------------------------------------------------------------",
       "font": {"face": "Arial", "height": 12}}]},
    {"name": "Row", "kind": "SubDetail", "height": 24, "elements": [
      {"name": "RowText", "kind": "DBText", "left": 44, "top": 5, "width": 300, "height": 13,
       "dataField": "c_col1", "font": {"face": "宋体", "height": 11}}]},
    {"name": "Footer", "kind": "PageFooter", "height": 300, "elements": [
      {"name": "PageNumber", "kind": "SysData", "left": 706, "top": 7, "width": 33, "height": 14,
       "alignment": "Center", "font": {"face": "新宋体", "height": 13}}]}]})";

class PngOutputTest : public ::testing::Test {
protected:
    // Returns the paths in the order the output asked for them, so their number tells how many
    // page files were requested.
    std::vector<QString> renderPages(int dpi) {
        TestReport report(kReportJson);
        // Header and title take 112 + 700 = 812 pixels and the footer starts at 1123 - 300 = 823.
        // The 11 pixels between are less than a row's 24, so the rows go to page 2.
        bindRows(report, "Row", tableOf(rowValues(3)));
        std::vector<QString> paths;
        PngOutput png(
            [&](int page) {
                paths.push_back(dir_.filePath(QStringLiteral("page-%1.png").arg(page)));
                return paths.back();
            },
            dpi);
        runPrint(report, png);
        return paths;
    }
    // Lives as long as the fixture, so the images can still be loaded after renderPages() has
    // returned.
    QTemporaryDir dir_;
};

TEST_F(PngOutputTest, OneImagePerPageAtTheGivenResolution) {
    struct Case {
        int dpi;
        QSize size;
    };
    // At 96 dpi a template pixel is one image pixel, and A4 comes to 794 by 1123. Twice the
    // resolution must give exactly twice each side.
    for (const Case& c : {Case{96, QSize(794, 1123)}, Case{192, QSize(1588, 2246)}}) {
        const std::vector<QString> paths = renderPages(c.dpi);
        ASSERT_EQ(paths.size(), 2u) << c.dpi;
        // An image that cannot be loaded has size 0 by 0, so a missing or broken file fails here
        // as well.
        for (const QString& path : paths) EXPECT_EQ(QImage(path).size(), c.size) << c.dpi;
    }
}

TEST_F(PngOutputTest, NamedPixelsShowTheirColours) {
    // The first page holds the title band. At 96 dpi the probes below are template pixels, with
    // the header's 112 added to the band's own tops.
    const QImage page(renderPages(96).front());
    struct Probe {
        const char* what;
        QPoint at;
        QColor color;
    };
    // The shape covers columns 403 to 457 and rows 212 to 241, since 112 + 100 = 212 and 212 + 30
    // - 1 = 241. Column 458 is thus the first one outside it.
    const Probe probes[] = {
        {"page background", QPoint(5, 5), Qt::white},
        {"shaded bar", QPoint(39, 113), QColor(192, 192, 192)},
        {"shape outline, left", QPoint(403, 230), Qt::black},
        {"shape outline, bottom", QPoint(430, 241), Qt::black},
        {"shape fill", QPoint(430, 225), Qt::white},
        {"right of the shape", QPoint(458, 225), Qt::white},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(page.pixelColor(p.at), p.color) << p.what;
    }
    // Text is dark ink somewhere inside its box.
    bool inked = false;
    // The bar behind the caption has grey value 192, so the limit of 64 lets only the letters
    // count. The search ends at the first dark pixel.
    for (int x = 38; x < 300 && !inked; ++x) {
        for (int y = 112; y < 112 + 20 && !inked; ++y) inked = qGray(page.pixel(x, y)) < 64;
    }
    EXPECT_TRUE(inked);
}

TEST(PagePainter, WhiteFillsCoverWhatIsBeneathThem) {
    const ReportFont font{QStringLiteral("Arial"), 20};
    Page page;
    // The operations are listed in painting order, and the order is what is tested: each white
    // fill must cover what came before it, and the silver fill in the shape must stay visible.
    page.ops = {
        FillRect{QRectF(0, 0, 50, 50), colors::clSilver},
        FillRect{QRectF(10, 10, 20, 20), colors::clWhite},  // over the silver
        drawTextOf("MMMM", 100, 0, QRectF(100, 0, 200, 30), font, {}),
        FillRect{QRectF(100, 0, 30, 30), colors::clWhite},  // over the first letters
        FillRect{QRectF(400, 0, 30, 30), colors::clWhite},  // over blank paper
        DrawShape{QRectF(500, 0, 20, 20)},
        FillRect{QRectF(505, 5, 10, 10), colors::clSilver},
    };
    const QImage image = PngOutput::render(page);
    // Looks at columns from left up to but not including right, in rows 0 to 29, the height of the
    // white fill over the letters.
    const auto inkIn = [&](int left, int right) {
        for (int x = left; x < right; ++x) {
            for (int y = 0; y < 30; ++y) {
                if (qGray(image.pixel(x, y)) < 128) return true;
            }
        }
        return false;
    };
    EXPECT_EQ(image.pixelColor(5, 5), QColor(192, 192, 192));
    EXPECT_EQ(image.pixelColor(15, 15), QColor(Qt::white));
    EXPECT_FALSE(inkIn(100, 130));
    // The white fill ends at column 130, so the rest of the letters must survive. This also shows
    // that the check before it did not pass merely because no text was drawn.
    EXPECT_TRUE(inkIn(130, 200));
    EXPECT_EQ(image.pixelColor(415, 15), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(500, 10), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(510, 10), QColor(192, 192, 192));
}

// Rectangles far off the page, or not numbers at all, go through the ink map (which keeps them
// in doubles: as an int they would be out of range) and leave what is on the page as drawn.
TEST(PagePainter, FillsFarOffThePageOrNotNumbersLeaveThePageAsDrawn) {
    constexpr double kFar = 1e132;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Page page;
    // The first rectangle spans the full width, but its bottom is -kFar + kFar = 0, so it ends at
    // the page's top edge. The third starts far beyond the right and bottom edges. Only the last
    // two touch the page.
    page.ops = {
        FillRect{QRectF(-kFar, -kFar, 2 * kFar, kFar), colors::clSilver},
        FillRect{QRectF(nan, nan, nan, nan), colors::clSilver},
        FillRect{QRectF(kFar, kFar, kFar, kFar), colors::clWhite},
        FillRect{QRectF(0, 0, 20, 20), colors::clSilver},
        FillRect{QRectF(5, 5, 5, 5), colors::clWhite},
    };
    const QImage image = PngOutput::render(page);
    // Pixel (2, 2) lies in the silver square alone and (7, 7) also in the white one, which covers
    // 5 to 9 both ways.
    EXPECT_EQ(image.pixelColor(2, 2), QColor(192, 192, 192));
    EXPECT_EQ(image.pixelColor(7, 7), QColor(Qt::white));
}

TEST_F(PngOutputTest, UnwritableFileIsAnError) {
    // The folders in this path do not exist, so saving fails, and the failure must reach the
    // caller of runPrint as an Error.
    PngOutput png([&](int) { return dir_.filePath(QStringLiteral("no/such/folder/page.png")); });
    TestReport report(kReportJson);
    EXPECT_THROW(runPrint(report, png), Error);
}

}  // namespace
}  // namespace bp::test
