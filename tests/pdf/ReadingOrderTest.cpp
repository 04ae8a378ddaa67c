// Texts read in their logical order, but a text painted over by a fill stays before that fill
// and a text painted on a fill stays after it, wherever on (or off) the page the two are.
#include <gtest/gtest.h>

#include <algorithm>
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
    ContentTag tag;
    tag.section = section;
    return drawTextOf("x", 100, y, QRectF(100, y, 200, 20), ReportFont{QString(), 16}, tag);
}

std::size_t placeOf(const std::vector<const DrawOp*>& order, const DrawOp& op) {
    return static_cast<std::size_t>(std::find(order.begin(), order.end(), &op) - order.begin());
}

class ReadingOrderTest : public testing::TestWithParam<OverlapCase> {};

TEST_P(ReadingOrderTest, TextsReadInOrderAndStayOnTheirSideOfAFill) {
    Page page;
    const double y = GetParam().textY;
    page.ops = {textAt(y, 2), FillRect{GetParam().fill, Qt::gray}, textAt(600, 1), textAt(y, 3)};
    const DrawOp& under = page.ops[0];
    const DrawOp& fill = page.ops[1];
    const DrawOp& first = page.ops[2];
    const DrawOp& onTop = page.ops[3];

    const std::vector<const DrawOp*> order = readingOrder(page);
    ASSERT_EQ(order.size(), page.ops.size());
    EXPECT_LT(placeOf(order, first), placeOf(order, under));
    EXPECT_LT(placeOf(order, under), placeOf(order, onTop));
    if (GetParam().paintsOver) {
        EXPECT_LT(placeOf(order, under), placeOf(order, fill));
        EXPECT_GT(placeOf(order, onTop), placeOf(order, fill));
    }
}

// Where the bounds leave no choice: a text painted over by the fill that a text read before it
// is painted on.
TEST(ReadingOrderForcedTest, ATextCoveredByAFillReadsBeforeTheTextOnIt) {
    Page page;
    page.ops = {textAt(300, 2), FillRect{QRectF(0, 295, 800, 30), Qt::gray}, textAt(300, 1)};
    const std::vector<const DrawOp*> expected = {&page.ops[0], &page.ops[1], &page.ops[2]};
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
                    OverlapCase{"HalfThePage", 300, QRectF(0, 0, 800, 500), true},
                    OverlapCase{"DrawnRightToLeft", 300, QRectF(800, 315, -800, -10), true}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace bp::pdf
