// Layout rules of the print run, one small template each. Pages are 200 px long; the footer
// (30 px) prints the page number, so the body of every page ends at 170.
#include "layout/PrintRun.h"

#include <gtest/gtest.h>

#include "tests/layout/EngineFixtures.h"
#include "text/Error.h"

namespace bp::test {
namespace {

using Texts = std::vector<std::string>;

constexpr int kPageHeight = 200;

// With the page header (20) and the title (40), rows on page 1 start at 60, and (170 - 60) / 10 =
// 11 of them fit. Later pages start their rows at 20, or at 35 when the column header prints. The
// row counts and positions expected below follow from these heights, so changing one means
// recalculating them.
const std::string kPageHeader = namedBand("PageHeader", "PageHeader", 20);
const std::string kColumnHeader = namedBand("ColumnHeader", "ColumnHeader", 15);
const std::string kTitle = namedBand("Title", "Title", 40);
const std::string kFooter = pageNumberFooter(30);

// "rN@y" for rows first..last, 10 px apart from y.
Texts rowsAt(int first, int last, int y) {
    Texts texts;
    // Row number and position advance together: rowsAt(12, 13, 35) gives "r12@35" and "r13@45".
    for (int row = first; row <= last; ++row, y += 10) {
        texts.push_back("r" + std::to_string(row) + "@" + std::to_string(y));
    }
    return texts;
}

Texts join(std::initializer_list<Texts> parts) {
    Texts all;
    for (const Texts& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The fragment starts with a comma because it is appended after the band's other properties;
// fragments can therefore be chained, as the link test does.
std::string withHeader(const std::string& header) { return R"(, "headerBand": ")" + header + "\""; }

TEST(PrintRun, TitlePrintsOnPageOneBelowThePageHeader) {
    // Template order puts the title first; it still prints below the page header.
    TestReport report(templateJson({kTitle, kPageHeader, kFooter}, kPageHeight));
    RecordingSink sink;
    const PrintRunResult result = runPrint(report, sink);
    EXPECT_EQ(result.pageCount, 1);
    // The header covers 0 to 20 and the title 20 to 60. The footer stays at 170 although the
    // content ends far above it.
    EXPECT_EQ(textsAt(sink.pages), (std::vector<Texts>{{"PageHeader@0", "Title@20", "1@170"}}));
}

TEST(PrintRun, PagesCarryTheirBandsAsExactDrawOperations) {
    TestReport report(templateJson({kTitle}, kPageHeight));
    RecordingSink sink;
    runPrint(report, sink);
    ASSERT_EQ(sink.pages.size(), 1u);
    const Page& page = sink.pages[0];
    EXPECT_EQ(page.number, 1);
    EXPECT_EQ(page.width, 100);
    EXPECT_EQ(page.height, kPageHeight);
    const QRectF labelBox(0, 0, 100, 10);
    // Order matters, since later operations paint over earlier ones: the band's background, then
    // the label's own background, then its text.
    const std::vector<DrawOp> expected{
        FillRect{QRectF(0, 0, 100, 40), colors::clWhite},
        FillRect{labelBox, colors::clWhite},
        // The run's first band: placement 1.
        drawTextOf("Title", 0, 0, labelBox, ReportFont{QStringLiteral("Arial"), 10},
                   ContentTag{TagRole::P, ContentTag::kUnranked, 0, 0, 1}),
    };
    EXPECT_EQ(page.ops, expected);
}

TEST(PrintRun, EmptyOrUnusableTablePrintsHeaderAndOneBlankRow) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<MemoryTable>()> table;  // null: leave the band unbound
    };
    // Four ways for a band to have no usable rows. They must all lay out alike, so a single
    // expected page serves them.
    const Case cases[] = {
        {"unbound", nullptr},
        {"open and empty", [] { return tableOf({}); }},
        {"never opened", [] { return MemoryTable::create("mdtTest"); }},
        {"closed",
         [] {
             auto table = tableOf({"r1"});
             table->close();
             return table;
         }},
    };
    for (const Case& c : cases) {
        TestReport report(templateJson(
            {kPageHeader, namedBand("Heading", "GroupHeader", 20), rowBand("Row", 10, withHeader("Heading")),
             namedBand("After", "GroupHeader", 20), rowBand("Next", 10, withHeader("After")), kFooter},
            kPageHeight));
        // A null factory skips the binding altogether. "Next" is never bound in any case, and its
        // header still prints.
        std::shared_ptr<MemoryTable> table = c.table ? c.table() : nullptr;
        if (table) bindRows(report, "Row", table);
        RecordingSink sink;
        runPrint(report, sink);
        // The blank row takes its 10 px: the next header starts at 50.
        EXPECT_EQ(textsAt(sink.pages),
                  (std::vector<Texts>{{"PageHeader@0", "Heading@20", "After@50", "1@170"}}))
            << c.name;
    }
}

TEST(PrintRun, FreedTableLeavesItsBandsUnbound) {
    TestReport report(templateJson(
        {namedBand("Heading", "GroupHeader", 20), rowBand("Row", 10, withHeader("Heading"))}, kPageHeight));
    auto table = tableOf(rowValues(3));
    // Bound by hand because bindRows would make the report an owner of the table. Here the local
    // pointer is the sole owner, so the reset below frees the table before the run.
    report.band("Row").dataSet = table;
    report.element("RowText").dataSet = table;
    table.reset();
    EXPECT_TRUE(report.band("Row").dataSet.expired());
    RecordingSink sink;
    runPrint(report, sink);
    EXPECT_EQ(textsAt(sink.pages), (std::vector<Texts>{{"Heading@0"}}));
}

TEST(PrintRun, RowsThatOverflowMoveBelowTheNextPageHeaders) {
    TestReport report(
        templateJson({kPageHeader, kColumnHeader, kTitle, rowBand("Row", 10), kFooter}, kPageHeight));
    // Thirteen rows are two more than page 1 holds. Row 11 covers 160 to 170 and still fits, so a
    // band may end exactly where the footer begins; row 12 is the first to move.
    bindRows(report, "Row", tableOf(rowValues(13)));
    RecordingSink sink;
    runPrint(report, sink);
    // Page 1: rows from 60 to 160, the last ending at the footer; no column header.
    EXPECT_EQ(textsAt(sink.pages),
              (std::vector<Texts>{
                  join({{"PageHeader@0", "Title@20"}, rowsAt(1, 11, 60), {"1@170"}}),
                  join({{"PageHeader@0", "ColumnHeader@20"}, rowsAt(12, 13, 35), {"2@170"}}),
              }));
}

TEST(PrintRun, EveryPageHasItsFooterAndNumberTheLastAsTheTemplateSays) {
    for (const bool lastPageFooter : {true, false}) {
        const std::string page = std::string(R"(, "lastPageFooter": )") + (lastPageFooter ? "true" : "false");
        TestReport report(templateJson({rowBand("Row", 10), kFooter}, kPageHeight, page));
        bindRows(report, "Row", tableOf(rowValues(40)));
        RecordingSink sink;
        runPrint(report, sink);
        // Without headers a page holds 170 / 10 = 17 rows, so 40 rows split into 17, 17 and 6. The
        // setting changes just the last page's footer; the first two pages keep theirs in both
        // passes.
        Texts lastPage = rowsAt(35, 40, 0);
        if (lastPageFooter) lastPage.push_back("3@170");
        EXPECT_EQ(textsAt(sink.pages), (std::vector<Texts>{join({rowsAt(1, 17, 0), {"1@170"}}),
                                                           join({rowsAt(18, 34, 0), {"2@170"}}), lastPage}))
            << "lastPageFooter " << lastPageFooter;
        for (std::size_t i = 0; i < sink.pages.size(); ++i) {
            EXPECT_EQ(sink.pages[i].number, static_cast<int>(i) + 1);
        }
    }
}

TEST(PrintRun, ClearedPrintBandTakesNoSpaceAndStartsNoPage) {
    struct Case {
        const char* name;
        int rows;
        std::function<bool(int row)> printed;
        Texts expected;
    };
    // In the first case the seven odd rows close up, 10 px apart, with no gaps for the skipped
    // ones. In the second, rows 1 to 11 fill page 1 to 170 and rows 12 to 20 are cleared; had room
    // been made for them before asking the handler, an empty page 2 would appear.
    const Case cases[] = {
        {"every other row",
         13,
         [](int row) { return row % 2 == 1; },
         {"r1@60", "r3@70", "r5@80", "r7@90", "r9@100", "r11@110", "r13@120"}},
        {"rows past the page", 20, [](int row) { return row <= 11; }, rowsAt(1, 11, 60)},
    };
    for (const Case& c : cases) {
        int row = 0;
        // The handler is not told which row it is asked about, so it counts its own calls. That
        // matches the row number only while the event is raised once per row, in row order,
        // cleared rows included. The counter is captured by reference and must outlive the run.
        const BandEventTable events{
            {"RowBeforePrint", [&](Band&, bool& printBand) { printBand = c.printed(++row); }}};
        TestReport report(
            templateJson({kPageHeader, kTitle,
                          rowBand("Row", 10, R"(, "events": {"BeforePrint": "RowBeforePrint"})"), kFooter},
                         kPageHeight),
            events);
        bindRows(report, "Row", tableOf(rowValues(c.rows)));
        RecordingSink sink;
        runPrint(report, sink);
        EXPECT_EQ(textsAt(sink.pages),
                  (std::vector<Texts>{join({{"PageHeader@0", "Title@20"}, c.expected, {"1@170"}})}))
            << c.name;
    }
}

TEST(PrintRun, LinkBandMovesItsBandWhenOnlyTheBandFits) {
    // After a 115 px title, 35 px are left: room for the 30 px heading but not for the heading
    // and the 10 px row it links to.
    struct Case {
        const char* name;
        std::string headingLink, rowLink;
        std::vector<Texts> expected;
    };
    const std::string link = R"(, "linkBand": "Row")";
    // Unlinked, the heading covers 135 to 165 and its row goes to page 2 alone, where the heading
    // is not repeated. Linked, 30 + 10 = 40 px exceed the 35 left, so both move and the row lands
    // at 20 + 30 = 50. The loop case, where the row links back to the heading, must end and give
    // the same layout as the plain link.
    const Case cases[] = {
        {"no link",
         "",
         "",
         {{"PageHeader@0", "Tall@20", "Heading@135", "1@170"}, {"PageHeader@0", "r1@20", "2@170"}}},
        {"linked",
         link,
         "",
         {{"PageHeader@0", "Tall@20", "1@170"}, {"PageHeader@0", "Heading@20", "r1@50", "2@170"}}},
        {"links in a loop",
         link,
         R"(, "linkBand": "Heading")",
         {{"PageHeader@0", "Tall@20", "1@170"}, {"PageHeader@0", "Heading@20", "r1@50", "2@170"}}},
    };
    for (const Case& c : cases) {
        TestReport report(templateJson({kPageHeader, namedBand("Tall", "Title", 115),
                                        namedBand("Heading", "GroupHeader", 30, c.headingLink),
                                        rowBand("Row", 10, withHeader("Heading") + c.rowLink), kFooter},
                                       kPageHeight));
        bindRows(report, "Row", tableOf(rowValues(1)));
        RecordingSink sink;
        runPrint(report, sink);
        EXPECT_EQ(textsAt(sink.pages), c.expected) << c.name;
    }
}

TEST(PrintRun, BandTallerThanAPagePrintsWhereItIs) {
    // From 20 the band would reach 270, past the page's end. A fresh page would offer no more
    // room, so the band stays where it is instead of being moved again and again; the row after it
    // starts page 2.
    TestReport report(templateJson(
        {kPageHeader, namedBand("Tall", "Title", 250), rowBand("Row", 10), kFooter}, kPageHeight));
    bindRows(report, "Row", tableOf(rowValues(1)));
    RecordingSink sink;
    runPrint(report, sink);
    // The footer is drawn after the tall band and so over it.
    EXPECT_EQ(textsAt(sink.pages),
              (std::vector<Texts>{{"PageHeader@0", "Tall@20", "1@170"}, {"PageHeader@0", "r1@20", "2@170"}}));
    // Its background is cut at the page's bottom edge.
    const FillRect tallBackground{QRectF(0, 20, 100, 180), colors::clWhite};
    // The page header contributes operations 0 to 2 (band fill, label fill, text), so 3 is the
    // tall band's fill. Its height is 200 - 20 = 180 instead of 250.
    EXPECT_EQ(std::get<FillRect>(sink.pages[0].ops[3]), tallBackground);
}

// The statement's column header shows only while the first table's rows are still printing:
// its handler clears PrintBand once that table's cursor has moved past the last row.
TEST(PrintRun, TableCursorIsOnTheRowAboutToPrintAtAPageBreak) {
    // Page 1 holds 11 holdings. With 11 the cursor must already be past the end when page 2 prints
    // its headers; with 12 or 13 it must be on row 12, which is still to print. With 0 it is at
    // the end from the start.
    for (const int holdings : {0, 11, 12, 13}) {
        std::shared_ptr<MemoryTable> holdingsTable = tableOf(rowValues(holdings), "mdtTemp2");
        const BandEventTable events{{"ColumnHeaderBeforePrint", [&](Band&, bool& printBand) {
                                         if (holdingsTable->eof()) printBand = false;
                                     }}};
        const std::string columnHeader = namedBand(
            "ColumnHeader", "ColumnHeader", 15, R"(, "events": {"BeforePrint": "ColumnHeaderBeforePrint"})");
        TestReport report(templateJson({kPageHeader, columnHeader, kTitle, rowBand("Holding", 10),
                                        rowBand("Deal", 10), kFooter},
                                       kPageHeight),
                          events);
        bindRows(report, "Holding", holdingsTable);
        // Thirty deals guarantee further pages for each holdings count, so there are headers to
        // check after the holdings have run out.
        bindRows(report, "Deal", tableOf(rowValues(30), "mdtTemp3"));
        RecordingSink sink;
        runPrint(report, sink);
        ASSERT_GE(sink.pages.size(), 2u) << holdings;
        for (std::size_t i = 1; i < sink.pages.size(); ++i) {
            const Texts texts = textsAt(sink.pages[i]);
            // Page 2 carries the column header only when holdings rows continue there.
            const bool holdingsContinue = i == 1 && holdings > 11;
            // The page header is texts[0]. The next text is either the column header at 20 or,
            // when that was cleared and took no space, a row at 20.
            EXPECT_EQ(texts[1] == "ColumnHeader@20", holdingsContinue)
                << holdings << " holdings, page " << i + 1;
        }
        EXPECT_TRUE(holdingsTable->eof());
    }
}

TEST(PrintRun, RowHookStopsTheRunWithThePagesMadeSoFar) {
    for (const AfterPrint afterPrint : {AfterPrint::Skip, AfterPrint::Raise}) {
        TestReport report(templateJson({kPageHeader, kTitle, rowBand("Row", 10), kFooter}, kPageHeight));
        bindRows(report, "Row", tableOf(rowValues(30)));
        RecordingSink sink;
        int calls = 0;
        // The hook is asked before a row prints: calls 1 to 13 let their rows through and call 14
        // refuses, so 13 rows come out of the 30 available. A stop is an orderly end: page 2 still
        // gets its footer and the document is closed once.
        const PrintRunResult result = runPrint(
            report, sink, [&] { return ++calls <= 13; }, afterPrint);
        EXPECT_TRUE(result.stopped);
        EXPECT_EQ(result.pageCount, 2);
        EXPECT_EQ(calls, 14);
        EXPECT_EQ(sink.ended, 1);
        // Stopping does not suppress the AfterPrint event; whether it is raised depends on the
        // caller's choice alone.
        EXPECT_EQ(report.afterPrintCount, afterPrint == AfterPrint::Raise ? 1 : 0);
        EXPECT_EQ(textsAt(sink.pages),
                  (std::vector<Texts>{join({{"PageHeader@0", "Title@20"}, rowsAt(1, 11, 60), {"1@170"}}),
                                      join({{"PageHeader@0"}, rowsAt(12, 13, 20), {"2@170"}})}));
    }
}

TEST(PrintRun, ReportEventsAndTheRunningFlag) {
    for (const AfterPrint afterPrint : {AfterPrint::Skip, AfterPrint::Raise}) {
        TestReport report(templateJson({kTitle}, kPageHeight));
        RecordingSink sink;
        // The empty braces pass no row hook, so nothing can stop this run and result.stopped must
        // stay false.
        const PrintRunResult result = runPrint(report, sink, {}, afterPrint);
        EXPECT_FALSE(result.stopped);
        EXPECT_EQ(report.beforePrintCount, 1);
        EXPECT_EQ(report.afterPrintCount, afterPrint == AfterPrint::Raise ? 1 : 0);
        // The flag is set before the BeforePrint event and cleared by the time runPrint returns.
        // TestReport samples it inside the event, because afterwards the earlier state can no
        // longer be seen.
        EXPECT_TRUE(report.runningDuringBeforePrint);
        EXPECT_FALSE(report.running());
        EXPECT_EQ(sink.begun, 1);
        EXPECT_EQ(sink.ended, 1);
    }
}

TEST(PrintRun, ClearedPrintReportEndsTheRunWithoutOutput) {
    TestReport report(templateJson({kTitle}, kPageHeight));
    // Clearing the flag counts as a refusal, not an error: runPrint returns normally with
    // printReportCleared set. The document is never begun, and AfterPrint is not raised even
    // though Raise was asked for.
    report.onBeforePrint = [](bool& printReport) { printReport = false; };
    RecordingSink sink;
    const PrintRunResult result = runPrint(report, sink, {}, AfterPrint::Raise);
    EXPECT_TRUE(result.printReportCleared);
    EXPECT_EQ(sink.begun, 0);
    EXPECT_TRUE(sink.pages.empty());
    EXPECT_EQ(report.afterPrintCount, 0);
}

TEST(PrintRun, ErrorInBeforePrintEndsTheRunBeforeAnyPage) {
    TestReport report(templateJson({kTitle}, kPageHeight));
    // The error must reach the caller unchanged. As BeforePrint comes ahead of beginDocument, the
    // sink sees neither a begin nor an end, and the running flag has to be reset on this path as
    // well.
    report.onBeforePrint = [](bool&) { throw Error("List index out of bounds (0)"); };
    RecordingSink sink;
    try {
        runPrint(report, sink, {}, AfterPrint::Raise);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), "List index out of bounds (0)");
    }
    EXPECT_EQ(sink.begun, 0);
    EXPECT_EQ(sink.ended, 0);
    EXPECT_TRUE(sink.pages.empty());
    EXPECT_EQ(report.afterPrintCount, 0);
    EXPECT_FALSE(report.running());
}

TEST(PrintRun, ErrorWhileBandsPrintClosesTheDocumentWithThePagesMade) {
    for (const AfterPrint afterPrint : {AfterPrint::Skip, AfterPrint::Raise}) {
        int row = 0;
        const BandEventTable events{{"RowBeforePrint", [&](Band&, bool&) {
                                         // Throws while row 13 is being asked for, so row 12 is
                                         // the last one drawn. Unlike a stop by the row hook, this
                                         // leaves page 2 without a footer.
                                         if (++row == 13) throw Error("mdtTest: Field 'c_col41' not found");
                                     }}};
        TestReport report(
            templateJson({kPageHeader, kTitle,
                          rowBand("Row", 10, R"(, "events": {"BeforePrint": "RowBeforePrint"})"), kFooter},
                         kPageHeight),
            events);
        bindRows(report, "Row", tableOf(rowValues(20)));
        RecordingSink sink;
        EXPECT_THROW(runPrint(report, sink, {}, afterPrint), Error);
        // Once the document has begun it must be ended even when an error leaves the run, and
        // AfterPrint still follows the caller's choice.
        EXPECT_EQ(sink.ended, 1);
        EXPECT_EQ(report.afterPrintCount, afterPrint == AfterPrint::Raise ? 1 : 0);
        // Page 2 was in progress: it is handed over as it stood.
        EXPECT_EQ(textsAt(sink.pages),
                  (std::vector<Texts>{join({{"PageHeader@0", "Title@20"}, rowsAt(1, 11, 60), {"1@170"}}),
                                      join({{"PageHeader@0"}, rowsAt(12, 12, 20)})}));
    }
}

TEST(PrintRun, UnknownColumnOfADataTextIsTheTablesError) {
    TestReport report(templateJson({rowBand("Row", 10)}, kPageHeight));
    bindRows(report, "Row", tableOf(rowValues(2), "mdtTemp2"));
    // Changed on the loaded report, so the bad name first meets the table when a row prints. By
    // then the document has begun, which is why it must also be ended below.
    report.element("RowText").dataField = "c_col41";
    RecordingSink sink;
    try {
        runPrint(report, sink);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), "mdtTemp2: Field 'c_col41' not found");
    }
    EXPECT_EQ(sink.ended, 1);
}

}  // namespace
}  // namespace bp::test
