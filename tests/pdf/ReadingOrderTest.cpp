// A text painted over by a fill stays before that fill wherever on (or off) the page the two
// are; a text nothing paints over moves after the fills, in its logical place.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "pdf/ReadingOrder.h"

namespace bp::pdf {
namespace {

struct OverlapCase {
    const char* name;
    double textY;
    QRectF fill;
    bool paintsOver;
};
void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }

DrawText textAt(double y, std::uint16_t section) {
    DrawText text;
    text.text = "x";
    text.x = 100;
    text.y = y;
    text.clip = QRectF(100, y, 200, 20);
    text.font.pixelHeight = 16;
    text.tag.section = section;
    return text;
}

class ReadingOrderTest : public testing::TestWithParam<OverlapCase> {};

TEST_P(ReadingOrderTest, ATextPaintedOverStaysBeforeTheFill) {
    Page page;
    page.ops = {textAt(GetParam().textY, 2), FillRect{GetParam().fill, Qt::gray}, textAt(600, 1)};
    const DrawOp* later = &page.ops[0];
    const DrawOp* fill = &page.ops[1];
    const DrawOp* earlier = &page.ops[2];

    const std::vector<const DrawOp*> expected = GetParam().paintsOver
                                                    ? std::vector<const DrawOp*>{later, fill, earlier}
                                                    : std::vector<const DrawOp*>{fill, earlier, later};
    EXPECT_EQ(readingOrder(page), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadingOrderTest,
    testing::Values(OverlapCase{"OnThePage", 300, QRectF(0, 305, 800, 10), true},
                    OverlapCase{"BesideOnTheSameRow", 300, QRectF(320, 300, 50, 16), false},
                    OverlapCase{"RowsApart", 300, QRectF(0, 340, 800, 10), false},
                    OverlapCase{"BelowThePage", 5000, QRectF(0, 5002, 800, 10), true},
                    OverlapCase{"BelowThePageApart", 5000, QRectF(0, 6000, 800, 10), false},
                    OverlapCase{"AboveThePage", -40, QRectF(0, -38, 800, 10), true},
                    OverlapCase{"TheWholePage", 300, QRectF(0, 0, 800, 1200), true},
                    OverlapCase{"DrawnRightToLeft", 300, QRectF(800, 315, -800, -10), true}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace bp::pdf
