// Print through a private CUPS server: the job reaches the capture backend as our PDF whose
// text sits where the template puts it, of the chosen pages, with the other print choices as
// job options; no default
// destination prints nothing and raises no event; printer failures pass on as errors with
// CUPS's message, and a server lost during the run is named.
#include <gtest/gtest.h>

#include <ostream>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "PrintTestReport.h"
#include "PrintedPdf.h"
#include "print/PrinterRun.h"
#include "tests/common/CupsServer.h"
#include "text/Error.h"

namespace bp::test {
namespace {

// A4 is 1123 template pixels or 841.9 points high, so this is about 4 pixels: far less than the
// 100 between rows, and a word one row off still fails.
constexpr double kToleranceInPoints = 3.0;
constexpr int kRows = 25;  // 9 rows on page 1, 10 on page 2, 6 on page 3

// These tests print from the test process itself, not from a child program given its own
// environment, so the private server is activated here before each test.
class PrintThroughCups : public PrivateCupsSuite {
protected:
    void SetUp() override {
        PrivateCupsSuite::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // activate() would run after a failed start.
        if (HasFatalFailure()) return;
        cups().activate();
    }
    // One PrinterError case sets LPDEST for the whole process; left in place it would name the
    // default destination for the tests that follow. TearDown runs after a failed test too.
    void TearDown() override { qunsetenv("LPDEST"); }

    // Compares the top left corner of the word's box with a place given in template pixels from
    // the top left of the page. The word is added to the message because several calls look alike.
    static void expectNear(const PdfWord& word, double xPx, double yPx) {
        EXPECT_NEAR(word.box.left(), pointsOf(xPx), kToleranceInPoints) << word.text.toStdString();
        EXPECT_NEAR(word.box.top(), pointsOf(yPx), kToleranceInPoints) << word.text.toStdString();
    }
};

TEST_F(PrintThroughCups, PrintsEveryPageOnTheDefaultQueueAsAPdf) {
    ASSERT_EQ(cups().addCaptureQueue(QStringLiteral("capture")), QString());
    PrintTestReport report(kRows);

    printOnDefaultPrinter(report);

    EXPECT_EQ(report.beforePrintCount, 1);
    EXPECT_EQ(report.afterPrintCount, 1);
    const QString job = cups().waitForCapturedJob(1);
    ASSERT_FALSE(job.isEmpty()) << "no job reached the backend";
    const std::vector<PdfPage> pages = readPdfText(job);
    // Must be fatal: the checks below index pages 0 to 2.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_NEAR(pages[0].size.width(), 595.3, 1.0);  // A4 portrait
    EXPECT_NEAR(pages[0].size.height(), 841.9, 1.0);

    using R = PrintTestReport;
    // word() gives an optional, so each one is asserted before it is dereferenced.
    ASSERT_TRUE(pages[0].word(QStringLiteral("Title")));
    expectNear(*pages[0].word(QStringLiteral("Title")), R::kTitleLeft, R::kTitleTop);
    EXPECT_TRUE(pages[0].word(QStringLiteral("标题")));
    ASSERT_TRUE(pages[0].word(QStringLiteral("Row01")));
    expectNear(*pages[0].word(QStringLiteral("Row01")), R::kRowLeft, R::kFirstRowTop);
    ASSERT_TRUE(pages[0].word(QStringLiteral("Row09")));
    // Eight rows below the first: 150 + 8 * 100 = 950 pixels.
    expectNear(*pages[0].word(QStringLiteral("Row09")), R::kRowLeft, R::kFirstRowTop + 8 * R::kRowHeight);
    // Page 2 starts below its page header; the title printed once.
    ASSERT_TRUE(pages[1].word(QStringLiteral("Row10")));
    // The page header is 60 high and the text sits 10 down in its band, so 70.
    expectNear(*pages[1].word(QStringLiteral("Row10")), R::kRowLeft, 60 + 10);
    EXPECT_FALSE(pages[1].word(QStringLiteral("Title")));
    EXPECT_TRUE(pages[2].word(QStringLiteral("Row25")));
    ASSERT_TRUE(pages[2].word(QStringLiteral("3")));
    // The page number, from the SysData element in the page header, which starts at the top edge
    // of the page.
    expectNear(*pages[2].word(QStringLiteral("3")), 700, 10);
    ASSERT_TRUE(pages[2].word(QStringLiteral("Footing")));
    // The footer band ends at the bottom of the page: 1123 less its height of 40, plus the label's
    // own top of 8, gives 1091.
    expectNear(*pages[2].word(QStringLiteral("Footing")), 40, 1123 - 40 + 8);
}

struct NoPrinterCase {
    const char* name;
    bool queueWithoutDefault;
};

// GoogleTest finds this by the argument's type and shows the case by name instead of dumping its
// bytes.
void PrintTo(const NoPrinterCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PrintWithoutDefaultDestination : public PrintThroughCups,
                                       public ::testing::WithParamInterface<NoPrinterCase> {};

TEST_P(PrintWithoutDefaultDestination, ReturnsAtOnceRaisingNoEvent) {
    if (GetParam().queueWithoutDefault) {
        // With false the queue exists but is not made the default, so the run must not fall back
        // on it merely because it is the only one.
        ASSERT_EQ(cups().addCaptureQueue(QStringLiteral("capture"), false), QString());
    }
    PrintTestReport report(kRows);

    // Having no default printer is an ordinary result here, not an error, and both event counts
    // stay at zero because the report is not even started.
    EXPECT_NO_THROW(printOnDefaultPrinter(report));

    EXPECT_EQ(report.beforePrintCount, 0);
    EXPECT_EQ(report.afterPrintCount, 0);
    EXPECT_EQ(cups().pendingJobCount(), 0);
    EXPECT_TRUE(cups().capturedJobs().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintWithoutDefaultDestination,
                         ::testing::Values(NoPrinterCase{"ServerWithoutQueues", false},
                                           NoPrinterCase{"QueueThatIsNotTheDefault", true}),
                         [](const auto& test) { return std::string(test.param.name); });

// `arrange` breaks the set-up after a working default queue was added and before the print.
// `message` is a function so that its text is put together when the test runs.
struct PrinterErrorCase {
    const char* name;
    std::function<void(CupsServer&)> arrange;
    std::function<std::string()> message;
};

void PrintTo(const PrinterErrorCase& c, std::ostream* os) { *os << c.name; }

class PrinterError : public PrintThroughCups, public ::testing::WithParamInterface<PrinterErrorCase> {};

TEST_P(PrinterError, PassesOnWithTheMessageBeforeAnyEvent) {
    ASSERT_EQ(cups().addCaptureQueue(QStringLiteral("capture")), QString());
    GetParam().arrange(cups());
    PrintTestReport report(kRows);

    try {
        printOnDefaultPrinter(report);
        // Reached only if nothing was thrown. It records the failure and goes on, so the counts
        // below are still checked.
        ADD_FAILURE() << "Print returned";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), GetParam().message());
    }
    // Zero shows that the printer is checked before the report lays anything out. A queue that
    // starts refusing later is the case of
    // QueueThatStopsAcceptingDuringTheRunFailsWithCupsMessage.
    EXPECT_EQ(report.beforePrintCount, 0);
    EXPECT_TRUE(cups().capturedJobs().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrinterError,
    ::testing::Values(
        PrinterErrorCase{
            "QueueRefusesJobs",
            [](CupsServer& cups) { ASSERT_EQ(cups.rejectJobs(QStringLiteral("capture")), QString()); },
            [] { return "Destination \"capture\" is not accepting jobs."; }},
        PrinterErrorCase{
            "DefaultNamedHereNoLongerExists", [](CupsServer&) { qputenv("LPDEST", "gone"); },
            [] { return "LPDEST environment variable names default destination that does not exist."; }},
        PrinterErrorCase{"ServerNotRunning",
                         [](CupsServer&) { activateCupsAddress(unreachableCupsAddress()); },
                         [] {
                             // Relies on unreachableCupsAddress() giving the same address here as
                             // it gave to `arrange`.
                             return "Unable to connect to the print server \"" +
                                    unreachableCupsAddress().toStdString() + "\"";
                         }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PrintThroughCups, QueueThatStopsAcceptingDuringTheRunFailsWithCupsMessage) {
    ASSERT_EQ(cups().addCaptureQueue(QStringLiteral("capture")), QString());
    PrintTestReport report(kRows);
    // The refusal begins at the first row, when the check before the run has already passed, so it
    // can only show up once the job is handed over.
    report.onRow = [&](int row) {
        if (row == 1) {
            EXPECT_EQ(cups().rejectJobs(QStringLiteral("capture")), QString());
        }
    };

    try {
        printOnDefaultPrinter(report);
        ADD_FAILURE() << "Print returned";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), "Destination \"capture\" is not accepting jobs.");
    }
    EXPECT_EQ(report.afterPrintCount, 1);  // the document was closed at the printer
    EXPECT_TRUE(cups().capturedJobs().isEmpty());
}

TEST_F(PrintThroughCups, StoppedQueueHoldsTheJobAndCountsAsPrinted) {
    ASSERT_EQ(cups().addCaptureQueue(QStringLiteral("capture")), QString());
    // A stopped queue still accepts jobs but does not process them, unlike one that rejects them.
    // The print therefore succeeds, with one job pending and nothing at the backend.
    ASSERT_EQ(cups().stopQueue(QStringLiteral("capture")), QString());
    PrintTestReport report(kRows);

    EXPECT_NO_THROW(printOnDefaultPrinter(report));

    EXPECT_EQ(report.afterPrintCount, 1);
    EXPECT_EQ(cups().pendingJobCount(), 1);
    EXPECT_TRUE(cups().capturedJobs().isEmpty());
}

struct ChoicesCase {
    const char* name;
    PrintChoices choices;
    // Each one listed must be among the job's options, but others may be there as well; an empty
    // list asks for none.
    std::vector<const char*> options;   // as the backend sees them
    // An empty string stands for a page that must be blank.
    std::vector<const char*> pageRows;  // a row on each page of the job, in order
};

void PrintTo(const ChoicesCase& c, std::ostream* os) { *os << c.name; }

// A firstPage of 0 leaves the range at its default, for the whole document. The queue is named
// because PrintWithChoices adds it without making it the default.
PrintChoices chosen(int copies, Duplex duplex, int firstPage, int lastPage) {
    PrintChoices choices;
    choices.printer = QStringLiteral("capture");
    choices.copies = copies;
    choices.duplex = duplex;
    if (firstPage != 0) choices.range = PageRange::FromTo;
    choices.firstPage = firstPage;
    choices.lastPage = lastPage;
    return choices;
}

// The choices of `chosen`, changed by `change`.
PrintChoices with(PrintChoices choices, const std::function<void(PrintChoices&)>& change) {
    // `choices` is a copy taken by value, so the change touches only the case being built.
    change(choices);
    return choices;
}

class PrintWithChoices : public PrintThroughCups, public ::testing::WithParamInterface<ChoicesCase> {};

// The chosen pages go as our PDF, in the chosen order and copies, whatever the queue does with a
// PDF; CUPS applies duplex and paper. No page range or copies go along: CUPS would pick again
// from the pages already chosen, or multiply the copies made.
TEST_P(PrintWithChoices, SendsOurPdfOfTheChosenPagesWithTheChoicesAsJobOptions) {
    // Not the default queue, so a job that arrives shows that the printer named in the choices was
    // used.
    ASSERT_EQ(cups().addCaptureQueue(QStringLiteral("capture"), false), QString());
    PrintTestReport report(kRows);

    const PrintResult printed = printWithChoices(report, GetParam().choices);

    EXPECT_EQ(printed.outcome, PrintOutcome::Sent);
    // Counts the pages of the document, not of the job: 3 in each case, though OnePage sends one
    // page and TwoSidedCopies sends seven.
    EXPECT_EQ(printed.run.pageCount, 3);
    const QString job = cups().waitForCapturedJob(1);
    ASSERT_FALSE(job.isEmpty()) << "no job reached the backend";
    const std::vector<PdfPage> pages = readPdfText(job);
    // Fatal, since the loop uses the index of a page to read pageRows.
    ASSERT_EQ(pages.size(), GetParam().pageRows.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const QString row = QString::fromLatin1(GetParam().pageRows[i]);
        if (row.isEmpty()) {
            EXPECT_TRUE(pages[i].words.empty()) << "page " << i + 1 << " is not blank";
        } else {
            // Row01, Row10 and Row20 open pages 1, 2 and 3 and appear on no other page, so one row
            // is enough to tell which page this is.
            EXPECT_TRUE(pages[i].word(row)) << GetParam().pageRows[i];
        }
    }
    EXPECT_EQ(whyNotOurSoundPdf(job), "");
    // Split into whole options, so that "copies=1" cannot match the start of "copies=10".
    const QStringList options = cups().capturedOptions(job).split(QLatin1Char(' '));
    for (const char* option : GetParam().options)
        EXPECT_TRUE(options.contains(QString::fromLatin1(option)))
            << option << " in " << options.join(QLatin1Char(' ')).toStdString();
    // Matched by prefix, as the option must be absent whatever its value.
    EXPECT_TRUE(options.filter(QRegularExpression(QStringLiteral("^page-ranges="))).isEmpty())
        << options.join(QLatin1Char(' ')).toStdString();
}

// Odd and even go by the page's number in the document, not its place in the range: of pages 2 to
// 3, Even keeps page 2. Three copies of those two pages make six pages, with copies=1 for CUPS.
// Two-sided copies of three pages get a blank fourth, so that the second copy starts on a new
// sheet: 3 + 1 + 3 = 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintWithChoices,
    ::testing::Values(
        ChoicesCase{"ReportSettings",
                    chosen(1, Duplex::None, 0, 0),
                    {"copies=1", "sides=one-sided", "media=A4", "media-source=auto"},
                    {"Row01", "Row10", "Row20"}},
        ChoicesCase{"CopiesAndPageRange",
                    chosen(3, Duplex::None, 2, 3),
                    {"copies=1"},
                    {"Row10", "Row20", "Row10", "Row20", "Row10", "Row20"}},
        ChoicesCase{"OnePage", chosen(1, Duplex::None, 2, 2), {"copies=1"}, {"Row10"}},
        ChoicesCase{"Duplex",
                    chosen(1, Duplex::LongEdge, 0, 0),
                    {"sides=two-sided-long-edge"},
                    {"Row01", "Row10", "Row20"}},
        ChoicesCase{"OddPages",
                    with(chosen(1, Duplex::None, 0, 0), [](PrintChoices& c) { c.pageSet = PageSet::Odd; }),
                    {},
                    {"Row01", "Row20"}},
        ChoicesCase{"EvenPagesOfARange",
                    with(chosen(1, Duplex::None, 2, 3), [](PrintChoices& c) { c.pageSet = PageSet::Even; }),
                    {},
                    {"Row10"}},
        ChoicesCase{
            "Reversed",
            with(chosen(1, Duplex::None, 0, 0), [](PrintChoices& c) { c.order = PageOrder::LastPageFirst; }),
            {},
            {"Row20", "Row10", "Row01"}},
        ChoicesCase{"OddReversed",
                    with(chosen(1, Duplex::None, 0, 0),
                         [](PrintChoices& c) {
                             // Odd keeps pages 1 and 3, and the reversed order then sends 3 before
                             // 1.
                             c.pageSet = PageSet::Odd;
                             c.order = PageOrder::LastPageFirst;
                         }),
                    {},
                    {"Row20", "Row01"}},
        ChoicesCase{
            "UncollatedCopies",
            with(chosen(2, Duplex::None, 0, 0), [](PrintChoices& c) { c.collation = Collation::Uncollated; }),
            {"copies=1"},
            {"Row01", "Row01", "Row10", "Row10", "Row20", "Row20"}},
        ChoicesCase{"TwoSidedCopies",
                    chosen(2, Duplex::LongEdge, 0, 0),
                    {"copies=1", "sides=two-sided-long-edge"},
                    {"Row01", "Row10", "Row20", "", "Row01", "Row10", "Row20"}}),
    [](const auto& test) { return std::string(test.param.name); });

// Choices that keep no page of the document send nothing and say so; the job file stays.
TEST_F(PrintThroughCups, ChoicesKeepingNoPageAreRefused) {
    ASSERT_EQ(cups().addCaptureQueue(QStringLiteral("capture"), false), QString());
    PrintTestReport report(kRows);

    try {
        // The document has three pages, so the range 4 to 5 lies wholly beyond its end; it is not
        // cut back to page 3.
        printWithChoices(report, chosen(1, Duplex::None, 4, 5));
        ADD_FAILURE() << "printed";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), kNoPageChosenMessage);
    }
    EXPECT_TRUE(cups().capturedJobs().isEmpty());
}

// A server of its own, stopped while the pages are laid out.
TEST(PrintThroughALostServer, NamesTheServerWithTheSystemsMessage) {
    // Held by pointer so that the row callback can destroy the server in the middle of the run.
    auto cups = std::make_unique<CupsServer>();
    ASSERT_TRUE(cups->startError().isEmpty()) << cups->startError().toStdString();
    ASSERT_EQ(cups->addCaptureQueue(QStringLiteral("capture")), QString());
    cups->activate();
    // Copied now, because `cups` is null once the callback has reset it and the expected message
    // still needs the address.
    const std::string address = cups->address().toStdString();
    PrintTestReport report(kRows);
    report.onRow = [&](int row) {
        // By the first row the printer has been looked up, so the loss is met during printing and
        // not reported as a failure to connect.
        if (row == 1) cups.reset();
    };

    try {
        printOnDefaultPrinter(report);
        ADD_FAILURE() << "Print returned";
    } catch (const Error& error) {
        // The system's own words vary, so only the part before them is compared exactly; after it,
        // any text at all will do.
        const std::string lost = "Lost the print server \"" + address + "\" while printing: ";
        EXPECT_EQ(error.message().substr(0, lost.size()), lost) << error.message();
        EXPECT_GT(error.message().size(), lost.size()) << "no system message";
    }
}

// Printer set-up may choose a file instead of a queue: the same run and PDF, without CUPS.
TEST(PrintOnAFilePrinter, WritesEveryPageAndRaisesBothEvents) {
    // The directory and the PDF in it are removed when `dir` goes out of scope, so the file is
    // read back within the test.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("printed.pdf"));
    PrintChoices choices;
    // No printer is named and no server is started: the file alone decides where the pages go.
    choices.file = file;
    PrintTestReport report(kRows);

    const PrintRunResult run = printWithChoices(report, choices).run;

    EXPECT_EQ(run.pageCount, 3);
    EXPECT_EQ(report.afterPrintCount, 1);
    const std::vector<PdfPage> pages = readPdfText(file);
    ASSERT_EQ(pages.size(), 3u);
    ASSERT_TRUE(pages[0].word(QStringLiteral("Row01")));
    // The same place as on the CUPS queue, so the file printer must lay out and scale the page
    // alike.
    EXPECT_NEAR(pages[0].word(QStringLiteral("Row01"))->box.left(), pointsOf(PrintTestReport::kRowLeft),
                kToleranceInPoints);
}

}  // namespace
}  // namespace bp::test
