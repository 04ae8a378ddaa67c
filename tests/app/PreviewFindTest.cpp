// The preview's pieces without a window: finding text on the made pages and stepping through
// the matches, the zoom steps, and the extension a saved file's name gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preview/ZoomSteps.h"
#include "render/FileSuffix.h"
#include "render/FindResults.h"
#include "render/PageTextIndex.h"
#include "text/Gbk.h"

namespace bp::test {
namespace {

// One font for every line, so that equal texts measure equally wide wherever they stand.
const ReportFont kFont{QStringLiteral("Arial"), 12};

// Line n, counted from 0, is drawn at x 40 and y 100 + 30n, in a box 20 high: the second line
// starts at 130. The box test below relies on the 40 and the 100.
Page pageOf(const std::vector<std::string>& utf8Lines) {
    Page page;
    double y = 100;
    for (const std::string& line : utf8Lines) {
        // The draw operation takes its text as GBK bytes, so the UTF-8 of this source is converted
        // first; queries are given as QString.
        page.ops.push_back(
            drawTextOf(unicodeToGbk(QString::fromStdString(line)), 40, y, QRectF(40, y, 700, 20), kFont, {}));
        y += 30;
    }
    return page;
}

// Page 1 holds a fund code twice in one line; "fund" in three cases over two pages.
PageTextIndex fixture() {
    PageTextIndex index;
    // The order of adding gives the page index, counted from 0: the page that reads "Page 3" has
    // index 2.
    for (const Page& page : {pageOf({"Fund 110022 华夏成长 110022", "FUND code 000001"}),
                             pageOf({"华夏回报 fund", "合计"}), pageOf({"Page 3"})})
        index.addPage(page);
    return index;
}

// A page appears in `pages` once for each match on it, so {0, 0, 1} means two matches on the first
// page and one on the second.
struct FindCase {
    const char* label;
    const char* query;
    std::vector<int> pages;  // the page index of each match, in order
};

class PreviewFind : public ::testing::TestWithParam<FindCase> {};

TEST_P(PreviewFind, FindsEveryMatchPageByPage) {
    std::vector<int> pages;
    for (const TextMatch& match : fixture().find(QString::fromUtf8(GetParam().query)))
        pages.push_back(match.pageIndex);
    EXPECT_EQ(pages, GetParam().pages);
}

// "fund" meets "Fund" and "FUND" on page index 0, then "fund" on index 1. The mixed query runs
// across the spaces and the change of script within one line, and an empty query gives no match
// instead of one at each position.
INSTANTIATE_TEST_SUITE_P(Queries, PreviewFind,
                         ::testing::Values(FindCase{"LatinInAnyCase", "fund", {0, 0, 1}},
                                           FindCase{"Chinese", "华夏", {0, 1}},
                                           FindCase{"TwiceInOneLine", "110022", {0, 0}},
                                           FindCase{"MixedLatinAndChinese", "FUND 110022 华", {0}},
                                           FindCase{"Nothing", "no such text", {}},
                                           FindCase{"EmptyFindsNothing", "", {}}),
                         [](const auto& test) { return std::string(test.param.label); });

TEST(PreviewFindBoxes, CoverTheMatchedCharactersOnly) {
    const std::vector<TextMatch> found = fixture().find(QStringLiteral("110022"));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_GT(found[0].box.left(), 40);                    // after "Fund "
    EXPECT_GT(found[1].box.left(), found[0].box.right());  // the second one, further right
    // The same six digits in the same font: the tolerance leaves room only for rounding in the
    // measured positions.
    EXPECT_NEAR(found[0].box.width(), found[1].box.width(), 0.01);
    EXPECT_EQ(found[0].box.top(), 100);
}

// The three matches lie on page indexes 0, 0 and 1. Starting at page 1 selects the third, a step
// forward wraps to the first, and a step backward wraps to the third again.
TEST(PreviewFindResults, StartAtTheShownPageStepAcrossPagesAndWrap) {
    FindResults results;
    // Before any search the text is empty, unlike the "No matches" that a search without a result
    // gives below.
    EXPECT_EQ(results.countText(), QString());
    results.setMatches(fixture().find(QStringLiteral("fund")), 1);
    EXPECT_EQ(results.countText(), QStringLiteral("3 of 3"));
    EXPECT_EQ(results.currentPage(), 1);
    // The box number counts within the page, not over all matches: the third match is box 0 of
    // page 1. A page without the current match gives -1.
    EXPECT_EQ(results.currentBoxOn(1), 0);
    EXPECT_EQ(results.currentBoxOn(0), -1);

    ASSERT_TRUE(results.step(FindDirection::Forward));
    EXPECT_EQ(results.countText(), QStringLiteral("1 of 3"));
    EXPECT_EQ(results.currentPage(), 0);
    EXPECT_EQ(results.boxesOn(0).size(), 2u);
    EXPECT_EQ(results.currentBoxOn(0), 0);

    ASSERT_TRUE(results.step(FindDirection::Backward));
    EXPECT_EQ(results.countText(), QStringLiteral("3 of 3"));

    results.setMatches(fixture().find(QStringLiteral("nothing here")), 0);
    // With nothing to step to, step returns false and the current page stays -1, so a caller must
    // check before using it as an index.
    EXPECT_FALSE(results.step(FindDirection::Forward));
    EXPECT_EQ(results.countText(), QStringLiteral("No matches"));
    EXPECT_EQ(results.currentPage(), -1);
}

// The percentage may lie between two steps or outside their range, while the result is a step. The
// unnamed namespace keeps this type apart from the ZoomCase of the offscreen test.
struct ZoomCase {
    double percent;
    ZoomDirection direction;
    int expected;
};

TEST(PreviewZoomSteps, GoToTheNextStepAndStayAtTheEnds) {
    // From 110 the neighbours are 125 and 100. 99.8 counts as standing on 100, so zooming in gives
    // 125, not 100. Outside the range the nearest end is taken: 12 goes in to 25, 900 goes out to
    // 400.
    const std::vector<ZoomCase> cases = {
        {100, ZoomDirection::In, 125},  {100, ZoomDirection::Out, 75},  {110, ZoomDirection::In, 125},
        {110, ZoomDirection::Out, 100}, {99.8, ZoomDirection::In, 125}, {400, ZoomDirection::In, 400},
        {25, ZoomDirection::Out, 25},   {12, ZoomDirection::In, 25},    {900, ZoomDirection::Out, 400}};
    for (const ZoomCase& c : cases)
        EXPECT_EQ(nextZoomStep(c.percent, c.direction), c.expected)
            << c.percent << (c.direction == ZoomDirection::In ? " in" : " out");
}

TEST(PreviewFileNames, GetTheirKindsExtensionUnlessTypedWithIt) {
    // The extension is compared without regard to case, so "statement.PDF" stays as typed. Another
    // kind's extension is kept and added to, as in "copy.pdf.bppages"; the dot in the folder
    // "run.2009" does not count, and an empty name stays empty.
    const std::vector<std::tuple<const char*, const char*, const char*>> cases = {
        {"saved1", kPagesSuffix, "saved1.bppages"},
        {"saved1.bppages", kPagesSuffix, "saved1.bppages"},
        {"/tmp/run.2009/saved1", kPdfSuffix, "/tmp/run.2009/saved1.pdf"},
        {"statement.PDF", kPdfSuffix, "statement.PDF"},
        {"copy.pdf", kPagesSuffix, "copy.pdf.bppages"},
        {"x.png", kPdfSuffix, "x.png.pdf"},
        {"", kPdfSuffix, ""}};
    for (const auto& [typed, suffix, expected] : cases)
        EXPECT_EQ(withSuffix(QString::fromUtf8(typed), suffix), QString::fromUtf8(expected)) << typed;
}

}  // namespace
}  // namespace bp::test
