// What the printer set-up dialog leaves on its printer becomes the run's print choices. The
// printer is a queue of a private CUPS server: Qt keeps a choice only for a queue it knows.
#include <gtest/gtest.h>

#include <QPrinter>
#include <optional>
#include <vector>

#include "print/PrintChoices.h"
#include "print/PrinterRun.h"
#include "tests/common/CupsServer.h"

namespace bp {
namespace {

class PrintChoicesOf : public test::PrivateCupsSuite {
protected:
    void SetUp() override {
        PrivateCupsSuite::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(cups().addCaptureQueue(QStringLiteral("office")), QString());
        cups().activate();
    }
};

TEST_F(PrintChoicesOf, TheReportsSettingsAreTheDefaults) {
    QPrinter printer;
    applyReportPrinterSettings(printer);
    printer.setPrinterName(QStringLiteral("office"));

    const PrintChoices choices = printChoicesOf(printer);

    EXPECT_EQ(choices.printer, QStringLiteral("office"));
    EXPECT_TRUE(choices.file.isEmpty());
    EXPECT_EQ(choices.copies, PrintChoices{}.copies);
    EXPECT_EQ(choices.duplex, PrintChoices{}.duplex);
    EXPECT_TRUE(choices.allPages());
    EXPECT_EQ(choices.paper, PrintChoices{}.paper);
}

// (Qt keeps a duplex choice only for a queue that declares duplex, which a raw queue does not;
// duplex as a job option is checked where the job reaches the queue.)
TEST_F(PrintChoicesOf, WhatSetUpChose) {
    QPrinter printer;
    applyReportPrinterSettings(printer);
    printer.setPrinterName(QStringLiteral("office"));
    printer.setCopyCount(3);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 5);
    printer.setPageSize(QPageSize(QPageSize::A3));

    const PrintChoices choices = printChoicesOf(printer);

    EXPECT_EQ(choices.copies, 3);
    EXPECT_EQ(choices.range, PageRange::FromTo);
    EXPECT_EQ(choices.firstPage, 2);
    EXPECT_EQ(choices.lastPage, 5);
    EXPECT_EQ(choices.paper, PrintChoices{}.paper);  // the document's A4: set-up offers no other paper
}

TEST_F(PrintChoicesOf, OrderCollationCurrentPageAndThePageSetPassedIn) {
    QPrinter printer;
    applyReportPrinterSettings(printer);
    printer.setPrinterName(QStringLiteral("office"));
    printer.setCollateCopies(false);
    printer.setPageOrder(QPrinter::LastPageFirst);
    printer.setPrintRange(QPrinter::CurrentPage);

    const PrintChoices choices = printChoicesOf(printer, PageSet::Even);

    EXPECT_EQ(choices.collation, Collation::Uncollated);
    EXPECT_EQ(choices.order, PageOrder::LastPageFirst);
    EXPECT_EQ(choices.range, PageRange::CurrentPage);
    EXPECT_EQ(choices.pageSet, PageSet::Even);
}

TEST_F(PrintChoicesOf, PrintToFileNamesTheFileInsteadOfAQueueWithItsExtension) {
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);  // as set-up's "Print to File (PDF)" leaves it
    printer.setOutputFileName(QStringLiteral("/tmp/printed"));

    const PrintChoices choices = printChoicesOf(printer);

    EXPECT_EQ(choices.file, QStringLiteral("/tmp/printed.pdf"));
    EXPECT_TRUE(choices.printer.isEmpty());
}

struct PagesPrintedCase {
    const char* name;
    PrintChoices choices;
    int shownPage;
    std::vector<int> printed;  // of pages 1..5
};

PrintChoices choosing(PageRange range, int first, int last, PageSet pageSet) {
    PrintChoices choices;
    choices.range = range;
    choices.firstPage = first;
    choices.lastPage = last;
    choices.pageSet = pageSet;
    return choices;
}

// Which of five pages print: the range, then the page set by page number; "current page" is
// the page on show when printing.
TEST(PrintChoices, PrintThePagesOfTheRangeAndSet) {
    const std::vector<PagesPrintedCase> cases = {
        {"All", choosing(PageRange::All, 0, 0, PageSet::All), 1, {1, 2, 3, 4, 5}},
        {"Odd", choosing(PageRange::All, 0, 0, PageSet::Odd), 1, {1, 3, 5}},
        {"EvenOfTwoToFour", choosing(PageRange::FromTo, 2, 4, PageSet::Even), 1, {2, 4}},
        {"OddOfTwoToTwo", choosing(PageRange::FromTo, 2, 2, PageSet::Odd), 1, {}},
        {"PastTheEnd", choosing(PageRange::FromTo, 6, 9, PageSet::All), 1, {}},
        {"CurrentPage", choosing(PageRange::CurrentPage, 0, 0, PageSet::All), 4, {4}},
        {"CurrentPageNotEven", choosing(PageRange::CurrentPage, 0, 0, PageSet::Even), 3, {}}};
    for (const PagesPrintedCase& c : cases) {
        const PrintChoices shown = c.choices.forShownPage(c.shownPage);
        std::vector<int> printed;
        for (int page = 1; page <= 5; ++page)
            if (shown.printsPage(page)) printed.push_back(page);
        EXPECT_EQ(printed, c.printed) << c.name;
        EXPECT_EQ(shown.pagesPrinted(5), int(c.printed.size())) << c.name;
    }
}

struct PageListCase {
    const char* name;
    const char* typed;
    std::optional<std::vector<PageSpan>> spans;
};

TEST(PageList, ReadsPagesAndRangesInAscendingOrder) {
    using Spans = std::vector<PageSpan>;
    const std::vector<PageListCase> cases = {
        {"OnePage", "4", Spans{{4, 4}}},
        {"PagesAndRanges", "1,3-5", Spans{{1, 1}, {3, 5}}},
        {"TypedOutOfOrder", " 7 , 2-3", Spans{{2, 3}, {7, 7}}},
        {"Overlapping", "1-4,3", std::nullopt},
        {"Backwards", "5-3", std::nullopt},
        {"PageZero", "0,2", std::nullopt},
        {"EmptyItem", "1,,2", std::nullopt},
        {"OpenRange", "3-", std::nullopt},
        {"Words", "all", std::nullopt},
        {"Empty", "", std::nullopt},
    };
    for (const PageListCase& c : cases)
        EXPECT_EQ(parsePageList(QString::fromLatin1(c.typed)), c.spans) << c.name;
    EXPECT_EQ(pageListText({{1, 1}, {3, 5}}), QStringLiteral("1,3-5"));
}

TEST(PrintChoicesWithAPageList, PrintsTheListedPagesOfThePageSetAndNothingAfterTheLast) {
    PrintChoices choices;
    choices.range = PageRange::List;
    choices.pageList = {{1, 1}, {3, 5}};
    EXPECT_EQ(choices.pagesPrinted(9), 4);
    EXPECT_FALSE(choices.printsPage(2));
    EXPECT_TRUE(choices.printsPageAfter(4));
    EXPECT_FALSE(choices.printsPageAfter(5));
    choices.pageSet = PageSet::Odd;
    EXPECT_EQ(choices.pagesPrinted(9), 3);
}

}  // namespace
}  // namespace bp
