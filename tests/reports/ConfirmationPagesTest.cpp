// Confirmation pages: five holdings rows on page 1, twenty-nine on each later page.
#include <gtest/gtest.h>

#include <variant>

#include "ReportTestSupport.h"

namespace bp::test {
namespace {

// Prints confirmation jobs with different numbers of holdings and checks the collected pages: how
// many rows land on each and at what height. A job built by confirmation goes through a
// ReportHarness, and holdingRows then recognises the rows by the holding codes among the drawn
// texts. Expected heights are kPageHeader plus the offsets of what is printed above.
constexpr double kPageHeader = 112;
const std::string kTitle = "开放式基金账户确认书 ";

Job confirmation(int holdings) {
    Job job;
    job.report = "0";
    job.records.push_back(
        record("1", 30, {{4, "王秀兰"}, {5, "上海市"}, {7, "王秀兰"}, {14, "310115197803214528"}}));
    for (int i = 1; i <= holdings; ++i) {
        // Padding keeps each code three characters long (9 gives H09, 35 gives H35), the length
        // holdingRows counts by; a code such as H100 would be missed.
        const std::string code = (i < 10 ? "H0" : "H") + std::to_string(i);
        job.records.push_back(record("2", 13, {{2, code}, {6, "1"}, {10, "1"}, {12, "1"}}));
    }
    return job;
}

int holdingRows(const Page& page) {
    int rows = 0;
    for (const PageText& text : pageTexts(page))
        rows += (text.text.size() == 3 && text.text[0] == 'H') ? 1 : 0;
    return rows;
}

std::vector<int> rowsPerPage(int holdings) {
    ReportHarness h(kConfirmationClass, confirmation(holdings));
    std::vector<int> rows;
    for (const Page& page : h.print()) rows.push_back(holdingRows(page));
    return rows;
}

TEST(ConfirmationPages, RowsPerPage) {
    struct Case {
        int holdings;
        std::vector<int> rows;
    };
    // 34 holdings fill two pages exactly (5 + 29), so 35 is the first count to open a third page.
    for (const Case& c :
         {Case{0, {0}}, Case{5, {5}}, Case{6, {5, 1}}, Case{34, {5, 29}}, Case{35, {5, 29, 1}}})
        EXPECT_EQ(rowsPerPage(c.holdings), c.rows) << c.holdings << " holdings";
}

TEST(ConfirmationPages, LaterPagesStartWithTheBlankPageHeader) {
    ReportHarness h(kConfirmationClass, confirmation(6));
    const auto pages = h.print();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(topOfText(pages[0], kTitle), kPageHeader + 281);
    EXPECT_EQ(topOfText(pages[0], "H01"), kPageHeader + 586 + 5);
    EXPECT_EQ(countText(pages[1], kTitle), 0);
    EXPECT_EQ(topOfText(pages[1], "H06"), kPageHeader + 5);
    EXPECT_EQ(pageTexts(pages[1]).size(), 4u);  // one row: code, share balance, two amounts
}

TEST(ConfirmationPages, NoHoldingsPrintOneBlankRow) {
    ReportHarness h(kConfirmationClass, confirmation(0));
    const auto pages = h.print();
    ASSERT_EQ(pages.size(), 1u);
    // A blank row draws no code to search for, so it is found by its background: 24 px high, with
    // its top at 112 + 586 = 698.
    const QRectF blankRow(0, kPageHeader + 586, 794, 24);
    int rows = 0;
    for (const DrawOp& op : pages[0].ops) {
        if (const auto* fill = std::get_if<FillRect>(&op)) rows += fill->rect == blankRow ? 1 : 0;
    }
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(holdingRows(pages[0]), 0);
}

}  // namespace
}  // namespace bp::test
