// Statement pages: where the bands land as holdings and transactions grow.
#include <gtest/gtest.h>

#include "ReportTestSupport.h"

namespace bp::test {
namespace {

constexpr double kPageHeader = 112;
constexpr double kFooterTop = 1123 - 360;
const std::string kTitle = "开放式基金交易对账单";
const std::string kHoldingsHeading = "基金代码";      // QRBand3 and QRBand6
const std::string kTransactionsHeading = "申请日期";  // QRBand10 only
const std::string kTransactionsTitle = "本期交易明细";

std::string customer() {
    return record("1", 42,
                  {{4, "王秀兰"},
                   {5, "上海市浦东新区世纪大道1568号"},
                   {6, "200122"},
                   {7, "王秀兰"},
                   {14, "310115197803214528"},
                   {42, "980012345678"}});
}

// "H07" for holding 7, "T12" for transaction 12: the texts that tell rows apart on a page.
std::string rowKey(char prefix, int n) { return prefix + std::string(n < 10 ? "0" : "") + std::to_string(n); }

// Holding n has fund code Hnn, transaction n has application date Tnn.
Job statement(int holdings, int transactions) {
    Job job;
    job.records.push_back(customer());
    for (int i = 1; i <= holdings; ++i) {
        job.records.push_back(record("2", 17, {{2, rowKey('H', i)}, {6, "100"}, {12, "105.2"}}));
    }
    for (int i = 1; i <= transactions; ++i) {
        job.records.push_back(record("3", 30, {{2, rowKey('T', i)}, {9, "申购"}}));
    }
    return job;
}

int countPrefixed(const Page& page, char prefix) {
    int count = 0;
    for (const PageText& text : pageTexts(page))
        count += (!text.text.empty() && text.text[0] == prefix && text.text.size() == 3) ? 1 : 0;
    return count;
}

std::vector<Page> printStatement(int holdings, int transactions) {
    ReportHarness h(kStatementClass, statement(holdings, transactions));
    return h.print();
}

void expectPageNumbers(const std::vector<Page>& pages) {
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        EXPECT_EQ(topOfText(pages[i], number), kFooterTop + 7) << "page " << number;
    }
}

TEST(StatementPages, OnePage) {
    const auto pages = printStatement(2, 3);
    ASSERT_EQ(pages.size(), 1u);
    const Page& page = pages[0];
    // Page header, title band, holdings header, two rows, transactions header, three rows.
    EXPECT_EQ(topOfText(page, "王秀兰"), kPageHeader + 114);  // LabName in the title band
    EXPECT_EQ(topOfText(page, kTitle), kPageHeader + 254 + 39);
    EXPECT_EQ(countText(page, kHoldingsHeading), 1);
    EXPECT_EQ(topOfText(page, "H01"), kPageHeader + 254 + 147 + 5);
    EXPECT_EQ(topOfText(page, "H02"), kPageHeader + 254 + 147 + 24 + 5);
    EXPECT_EQ(topOfText(page, kTransactionsTitle), kPageHeader + 254 + 147 + 48 + 5);
    EXPECT_EQ(countPrefixed(page, 'T'), 3);
    expectPageNumbers(pages);
}

TEST(StatementPages, HoldingsRunOntoPage2UnderTheColumnHeader) {
    const auto pages = printStatement(14, 3);
    ASSERT_EQ(pages.size(), 2u);
    // Page 1: 1123 - 360 - (112 + 254 + 147) leaves room for ten rows.
    EXPECT_EQ(countPrefixed(pages[0], 'H'), 10);
    EXPECT_EQ(countText(pages[0], kHoldingsHeading), 1);
    const Page& page2 = pages[1];
    EXPECT_EQ(countText(page2, kTitle), 0);
    EXPECT_EQ(topOfText(page2, kHoldingsHeading), kPageHeader + 126);  // QRBand6
    EXPECT_EQ(topOfText(page2, "王秀兰"), kPageHeader + 20);           // LabCustName, one line
    EXPECT_EQ(topOfText(page2, "980012345678"), kPageHeader + 41);     // labFundacco
    EXPECT_EQ(topOfText(page2, "H11"), kPageHeader + 147 + 5);
    EXPECT_EQ(countPrefixed(page2, 'H'), 4);
    EXPECT_EQ(countText(page2, kTransactionsHeading), 1);
    EXPECT_EQ(countPrefixed(page2, 'T'), 3);
    expectPageNumbers(pages);
}

TEST(StatementPages, TransactionsRunOnWithoutHeadings) {
    const auto pages = printStatement(2, 20);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(countPrefixed(pages[0], 'H'), 2);
    const Page& page2 = pages[1];
    EXPECT_EQ(countText(page2, kHoldingsHeading), 0);
    EXPECT_EQ(countText(page2, kTransactionsHeading), 0);
    EXPECT_EQ(countPrefixed(pages[0], 'T') + countPrefixed(page2, 'T'), 20);
    EXPECT_EQ(topOfText(page2, rowKey('T', countPrefixed(pages[0], 'T') + 1)), kPageHeader + 6);
    expectPageNumbers(pages);
}

TEST(StatementPages, EmptyHoldingsPrintOneBlankRowAndNoColumnHeader) {
    const auto pages = printStatement(0, 30);
    ASSERT_GE(pages.size(), 2u);
    // One blank 24 px row between the holdings header and the transactions header.
    EXPECT_EQ(topOfText(pages[0], kTransactionsTitle), kPageHeader + 254 + 147 + 24 + 5);
    for (std::size_t i = 1; i < pages.size(); ++i)
        EXPECT_EQ(countText(pages[i], kHoldingsHeading), 0) << "page " << i + 1;
    expectPageNumbers(pages);
}

// The transactions header moves on only with room for itself and one row after it.
TEST(StatementPages, TransactionsHeaderKeepsRoomForARow) {
    // Ten rows fill page 1 to 753 px; header and row need 88 px above the footer at 763.
    const auto pages = printStatement(10, 1);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(countText(pages[0], kTransactionsHeading), 0);
    EXPECT_EQ(topOfText(pages[1], kTransactionsTitle), kPageHeader + 5);
    EXPECT_EQ(countText(pages[1], kHoldingsHeading), 0);
}

}  // namespace
}  // namespace bp::test
