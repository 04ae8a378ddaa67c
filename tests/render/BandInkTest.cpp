// What a laid-out band paints: wrapped label lines stand where their ink says.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <utility>

#include "render/PngOutput.h"
#include "tests/layout/BandFixtures.h"

namespace bp::test {
namespace {

// Leftmost and rightmost dark pixel columns of what an element draws on row band 100..118.
std::pair<int, int> inkColumns(const Element& element) {
    Page page;
    page.ops = layOut(element);
    const QImage image = PngOutput::render(page);
    int first = image.width(), last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 100; y < 118; ++y) {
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
        EXPECT_LT(last, c.left + c.width - 1) << c.text;
        EXPECT_EQ(std::pair(first, last), inkColumns(inBox(c.firstLine))) << c.text;
    }
}

}  // namespace
}  // namespace bp::test
