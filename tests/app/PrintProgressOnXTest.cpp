// The waiting an operator sees on a private Xvfb and a private CUPS: the progress window of a
// print counts only the pages that will print and the run ends after the last of them; loaded
// pages print with the same window and "Cancel"; the window is on screen complete as soon as it
// is shown; the preview says how far the making of its pages has got.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "PreviewScript.h"
#include "PrintTestReport.h"
#include "PrintedPdf.h"
#include "layout/PrintRun.h"
#include "preview/MakingPagesNote.h"
#include "preview/PreviewRun.h"
#include "preview/PreviewWindow.h"
#include "print/CupsJob.h"
#include "print/PrintProgress.h"
#include "print/PrinterRun.h"
#include "tests/common/CupsServer.h"
#include "tests/common/TestSupport.h"
#include "tests/common/Xvfb.h"
#include "text/Error.h"

namespace bp::test {
namespace {

constexpr int kRows = 25;  // three pages: Row01..Row09, Row10..Row19, Row20..Row25

class CaptureQueue {
public:
    CaptureQueue() {
        EXPECT_TRUE(cups.startError().isEmpty()) << cups.startError().toStdString();
        EXPECT_EQ(cups.addCaptureQueue(QStringLiteral("capture")), QString());
        cups.activate();
    }
    CupsServer cups;
};

PrintChoices pagesFromTo(int first, int last) {
    PrintChoices choices;
    choices.range = PageRange::FromTo;
    choices.firstPage = first;
    choices.lastPage = last;
    return choices;
}

struct Seen {
    QString label;
    QString percent;
};

Seen seenIn(QProgressDialog& progress) {
    return {progress.labelText(), progress.findChild<QProgressBar*>()->text()};
}

// Page 2 of three: the window counts one page, shows none done while page 1 is laid out, and
// the run ends once page 2 is made, with AfterPrint raised.
TEST(PrintProgressOnX, CountsOnlyThePagesThatPrintAndStopsAfterTheLast) {
    if (!onXDisplay()) return rerunOnXvfb();
    CaptureQueue printer;
    PrintTestReport report(kRows);
    std::vector<Seen> seen;
    int lastRow = 0;
    report.onRow = [&](int row) {
        lastRow = row;
        if (QProgressDialog* progress = progressWindow(); progress != nullptr && (row == 5 || row == 15))
            seen.push_back(seenIn(*progress));
    };

    const PrintResult printed = printWithChoices(report, pagesFromTo(2, 2), 1);

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].label, QStringLiteral("Printing page 1 of 1"));  // page 1, not printed, laid out
    EXPECT_EQ(seen[0].percent, QStringLiteral("0 %"));
    EXPECT_EQ(seen[1].label, QStringLiteral("Printing page 1 of 1"));
    EXPECT_LT(lastRow, 22) << "rows of page 3 were laid out";
    EXPECT_EQ(report.afterPrintCount, 1);
    EXPECT_EQ(printed.delivery.pages, 1);
    const QString job = printer.cups.waitForCapturedJob(1);
    ASSERT_FALSE(job.isEmpty());
    const std::vector<PdfPage> pages = readPdfText(job);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].word(QStringLiteral("Row10")).has_value());
}

std::vector<Page> madePages() {
    PrintTestReport report(kRows);
    PageCollector pages;
    runPrint(report, pages);
    return pages.pages;
}

// Loaded pages print with the progress window: it counts them, and "Cancel" sends nothing.
TEST(PrintProgressOnX, LoadedPagesPrintWithTheWindowAndItsCancel) {
    if (!onXDisplay()) return rerunOnXvfb();
    CaptureQueue printer;
    const std::vector<Page> pages = madePages();
    ASSERT_EQ(pages.size(), 3u);
    Seen seen;
    QTimer::singleShot(0, [&] {
        QProgressDialog* progress = progressWindow();
        if (progress == nullptr) return;
        seen = seenIn(*progress);
        QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
    });

    try {
        printPages(pages, "loaded.bppages", pagesFromTo(2, 3));
        ADD_FAILURE() << "printed";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), kPrintingCancelledMessage);
    }

    EXPECT_EQ(seen.label, QStringLiteral("Printing page 1 of 2"));
    EXPECT_EQ(progressWindow(), nullptr);
    EXPECT_TRUE(printer.cups.capturedJobs().isEmpty());

    const PrintResult printed = printPages(pages, "loaded.bppages", PrintChoices{});
    EXPECT_EQ(printed.delivery.pages, 3);
    EXPECT_FALSE(printer.cups.waitForCapturedJob(1).isEmpty());
}

QImage onScreen(const QWidget& window) {
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, window.x(), window.y(), window.width(), window.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// A report whose BeforePrint is busy a while without a look at the window messages, as a long
// statement's is; it takes what the screen shows of the progress window meanwhile.
class BusyBeforePrint : public PrintTestReport {
public:
    void QuickRepBeforePrint(bool& printReport) override {
        if (QProgressDialog* progress = progressWindow()) {
            shown = onScreen(*progress);
            drawn = progress->grab().toImage().convertToFormat(QImage::Format_RGB32);
        }
        PrintTestReport::QuickRepBeforePrint(printReport);
    }
    QImage shown, drawn;
};

// While the run is busy before its first page, the screen shows the window drawn whole.
TEST(PrintProgressOnX, IsOnScreenCompleteWhenShown) {
    if (!onXDisplay()) return rerunOnXvfb();
    CaptureQueue printer;
    BusyBeforePrint report;

    printOnDefaultPrinter(report);

    ASSERT_FALSE(report.drawn.isNull()) << "no progress window";
    report.shown.save(QStringLiteral("print-progress-as-shown.png"));
    EXPECT_TRUE(report.shown == report.drawn.scaled(report.shown.size()))
        << "the screen shows the window unfinished: see print-progress-as-shown.png";
}

// While pages are made the status bar says how far, with an estimate of the total; the note
// goes once every page is made.
TEST(PreviewMakingPagesOnX, SaysHowFarTheMakingOfPagesHasGot) {
    if (!onXDisplay()) return rerunOnXvfb();
    const PrivateSettings settings;
    PrintTestReport report(kRows);
    QString duringPageTwo;
    report.onRow = [&](int row) {
        PreviewWindow* window = previewWindow();
        if (row != 15 || window == nullptr) return;
        if (auto* note = window->statusBar()->findChild<QLabel*>(QStringLiteral("makingPages")))
            duringPageTwo = note->text();
    };
    PreviewWindow* window = nullptr;
    bool noteLeft = true;
    PreviewScript script;
    script.then([&] { return readyWithEveryPage(window); },
                [&] {
                    noteLeft =
                        window->statusBar()->findChild<QLabel*>(QStringLiteral("makingPages")) != nullptr;
                    window->close();
                });
    script.start();

    previewReport(report);

    ASSERT_TRUE(script.finished());
    EXPECT_EQ(duringPageTwo, QStringLiteral("Making pages: 2 of about 3"));
    EXPECT_FALSE(noteLeft);
}

struct EstimateCase {
    const char* name;
    int pagesMade, rowsOnThem, rowsTotal;
    int expected;
};

TEST(MakingPagesNote, EstimatesTheTotalFromTheRowsThePagesMadeTook) {
    const std::vector<EstimateCase> cases = {
        {"NothingMadeYet", 0, 0, 100, 0},
        {"NoRowsToCount", 2, 0, 0, 0},
        {"EvenPages", 2, 20, 100, 10},
        {"PartPageRoundsUp", 1, 9, 25, 3},
        {"NeverBelowThePageBeingMade", 3, 30, 20, 4},
    };
    for (const EstimateCase& c : cases)
        EXPECT_EQ(MakingPagesNote::pagesExpected(c.pagesMade, c.rowsOnThem, c.rowsTotal), c.expected)
            << c.name;
    EXPECT_EQ(MakingPagesNote::text(1, 0), QStringLiteral("Making pages: 1"));
    EXPECT_EQ(MakingPagesNote::text(312, 705), QStringLiteral("Making pages: 312 of about 705"));
}

}  // namespace
}  // namespace bp::test
