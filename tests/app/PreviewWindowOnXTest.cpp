// The preview window in a real X window on a private Xvfb: maximised on page 1, the page keys,
// Escape; print from the window as a new run; its errors reported while the window stays;
// closing before every page is made; and "Cancel" or Escape in the progress window of a print.
#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <ostream>
#include <string>
#include <vector>

#include "PreviewScript.h"
#include "PrintTestReport.h"
#include "PrintedPdf.h"
#include "preview/PreviewRun.h"
#include "preview/PreviewWindow.h"
#include "print/ErrorReportHook.h"
#include "print/PrinterRun.h"
#include "tests/common/CupsServer.h"
#include "tests/common/TestSupport.h"
#include "tests/common/Xvfb.h"
#include "text/Error.h"

namespace bp::test {
namespace {

constexpr int kRows = 25;          // three pages
constexpr int kRowOnPageTwo = 12;  // rows 10..19 print on page 2

// Collects what goes to the error report while it lives.
class ReportedErrors {
public:
    // The message arrives as a view, so it is copied into a string that can be read after the
    // call.
    ReportedErrors() {
        setErrorReportHook([this](std::string_view message) { messages.emplace_back(message); });
    }
    // The hook holds a pointer to this object, so it has to be cleared before the object goes.
    ~ReportedErrors() { setErrorReportHook({}); }
    std::vector<std::string> messages;
};

// A private CUPS server with a default capture queue, for this process.
class DefaultCaptureQueue {
public:
    // Uses EXPECT because a fatal ASSERT cannot stand in a constructor. The order counts: the
    // server runs before the queue is added, and the process turns to it last.
    DefaultCaptureQueue() {
        EXPECT_TRUE(cups.startError().isEmpty()) << cups.startError().toStdString();
        EXPECT_EQ(cups.addCaptureQueue(QStringLiteral("capture")), QString());
        cups.activate();
    }
    CupsServer cups;
};

TEST(PreviewWindowOnX, OpensMaximisedOnPageOneAndTurnsPagesWithTheKeys) {
    if (!onXDisplay()) return rerunOnXvfb();
    const PrivateSettings settings;
    PrintTestReport report(kRows);
    // Set from within the run, when row 12 begins and later pages are still to come. It stays
    // false if the window is not up by then, so the check at the end also proves that the preview
    // shows before the run is over.
    bool commandsWaitedForEveryPage = false;
    report.onRow = [&](int row) {
        PreviewWindow* window = previewWindow();
        if (row == kRowOnPageTwo && window != nullptr)
            commandsWaitedForEveryPage = !command(*window, "print")->isEnabled() &&
                                         !command(*window, "printerSetup")->isEnabled() &&
                                         window->currentPageNumber() == 1;
    };
    // Null until the ready condition finds the window; the step uses it only after that.
    PreviewWindow* window = nullptr;
    PreviewScript script;
    script.then([&] { return readyWithEveryPage(window); },
                [&] {
                    EXPECT_TRUE(window->isMaximized());
                    EXPECT_EQ(window->frameGeometry().size(),
                              QGuiApplication::primaryScreen()->availableGeometry().size());
                    EXPECT_EQ(window->pages().size(), 3u);
                    EXPECT_EQ(window->currentPageNumber(), 1);
                    EXPECT_TRUE(command(*window, "print")->isEnabled());
                    QGuiApplication::primaryScreen()->grabWindow(0).save(
                        QString::fromStdString(binaryPath("preview-page1.png")));
                    // From page 1, Page Down gives 2, then 3, then 3 again, as there is no fourth
                    // page. Home gives 1 and Page Up stays there; End gives 3 and Page Up 2.
                    const std::vector<std::pair<Qt::Key, int>> keys = {
                        {Qt::Key_PageDown, 2}, {Qt::Key_PageDown, 3}, {Qt::Key_PageDown, 3},
                        {Qt::Key_Home, 1},     {Qt::Key_PageUp, 1},   {Qt::Key_End, 3},
                        {Qt::Key_PageUp, 2}};
                    for (const auto& [key, page] : keys) {
                        QTest::keyClick(window, key);
                        EXPECT_EQ(window->currentPageNumber(), page) << QTest::toString(key);
                    }
                    QTest::keyClick(window, Qt::Key_Escape);
                });
    script.start();

    // Blocks until the window closes, so the script must be started before this line and
    // everything after it sees the finished preview.
    previewReport(report);

    EXPECT_TRUE(script.finished());
    EXPECT_EQ(previewWindow(), nullptr);
    EXPECT_TRUE(commandsWaitedForEveryPage);
    EXPECT_EQ(report.beforePrintCount, 1);
    EXPECT_EQ(report.afterPrintCount, 0);  // a run into the window raises none
}

TEST(PreviewWindowOnX, PrintIsANewRunToThePrinterWhileTheWindowKeepsItsPages) {
    if (!onXDisplay()) return rerunOnXvfb();
    const PrivateSettings settings;
    DefaultCaptureQueue printer;
    PrintTestReport report(kRows);
    bool progressShown = false;
    // Called for rows of both runs. The count of runs begun is 1 during the preview and 2 during
    // the print, so only the print can set the flag.
    report.onRow = [&](int) {
        if (report.beforePrintCount == 2 && progressWindow() != nullptr)
            progressShown = progressWindow()->windowTitle() == QStringLiteral("Printing progress");
    };
    PreviewWindow* window = nullptr;
    PreviewScript script;
    script.then([&] { return readyWithEveryPage(window); },
                [&] {
                    // Leaves page 1 first, so the check after printing would notice a window that
                    // had been reset.
                    QTest::keyClick(window, Qt::Key_End);
                    // The print run takes place inside trigger(), so its effects can be checked on
                    // the next lines. The script has already counted this step as done, so a tick
                    // during the run does not repeat it.
                    command(*window, "print")->trigger();
                    EXPECT_EQ(report.beforePrintCount, 2);
                    EXPECT_EQ(report.afterPrintCount, 1);
                    EXPECT_EQ(window->pages().size(), 3u);
                    EXPECT_EQ(window->currentPageNumber(), 3);
                    EXPECT_FALSE(window->isClosed());
                    window->close();
                });
    script.start();

    previewReport(report);

    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(progressShown);
    // The print server handles the job on its own time, so the test waits for the captured file
    // before reading it.
    const QString job = printer.cups.waitForCapturedJob(1);
    ASSERT_FALSE(job.isEmpty());
    EXPECT_EQ(readPdfText(job).size(), 3u);
}

TEST(PreviewWindowOnX, ErrorsOfItsCommandsAreReportedAndTheWindowStays) {
    if (!onXDisplay()) return rerunOnXvfb();
    const PrivateSettings settings;
    DefaultCaptureQueue printer;
    // Refuses jobs from before the preview opens, so the print command fails on an existing queue.
    ASSERT_EQ(printer.cups.rejectJobs(QStringLiteral("capture")), QString());
    ReportedErrors reported;
    PrintTestReport report(kRows);
    PreviewWindow* window = nullptr;
    PreviewScript script;
    script.then([&] { return readyWithEveryPage(window); },
                [&] {
                    // Three commands fail in turn, for the printer, for a file to read and for a
                    // file to write. Each must return here without closing the window, or the next
                    // one could not run.
                    command(*window, "print")->trigger();
                    window->loadPagesFrom(QStringLiteral("/no/such/pages.bppages"));
                    window->saveAsPdfTo(QStringLiteral("/no/such/folder/pages.pdf"));
                    EXPECT_FALSE(window->isClosed());
                    EXPECT_EQ(window->pages().size(), 3u);
                    QTest::keyClick(window, Qt::Key_Escape);
                });
    script.start();

    previewReport(report);

    EXPECT_TRUE(script.finished());
    EXPECT_EQ(report.beforePrintCount, 1);  // the queue refused before the run began
    // Compares the whole list in the order of the commands, so a missing, repeated or extra report
    // fails too.
    EXPECT_EQ(reported.messages, (std::vector<std::string>{"Destination \"capture\" is not accepting jobs.",
                                                           "Cannot open file /no/such/pages.bppages",
                                                           "Cannot create file /no/such/folder/pages.pdf"}));
}

// Save as PDF writes our PDF of the window's pages, sound to outside readers.
TEST(PreviewWindowOnX, SaveAsPdfWritesOurPdfOfItsPages) {
    if (!onXDisplay()) return rerunOnXvfb();
    const PrivateSettings settings;
    const QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("saved.pdf"));
    PrintTestReport report(kRows);
    PreviewWindow* window = nullptr;
    PreviewScript script;
    script.then([&] { return readyWithEveryPage(window); },
                [&] {
                    window->saveAsPdfTo(file);
                    window->close();
                });
    script.start();

    previewReport(report);

    // Stops here if the step never ran, as there would then be no saved file to read.
    ASSERT_TRUE(script.finished());
    EXPECT_EQ(whyNotOurSoundPdf(file), "");
    const std::vector<PdfPage> pages = readPdfText(file);
    ASSERT_EQ(pages.size(), 3u);
    // Looks at the first and last page, so pages lost or out of order would show.
    EXPECT_TRUE(pages[0].word(QStringLiteral("标题")));
    EXPECT_TRUE(pages[2].word(QStringLiteral("Row25")));
}

TEST(PreviewWindowOnX, ACancelledPrintIsReportedAndTheWindowStays) {
    if (!onXDisplay()) return rerunOnXvfb();
    const PrivateSettings settings;
    DefaultCaptureQueue printer;
    ReportedErrors reported;
    PrintTestReport report(kRows);
    // Row 12 comes by in the preview run too; the count of 2 makes sure that only the print is
    // cancelled. The key is sent from inside the run, while its progress window is up.
    report.onRow = [&](int row) {
        if (report.beforePrintCount == 2 && row == kRowOnPageTwo && progressWindow() != nullptr)
            QTest::keyClick(progressWindow(), Qt::Key_Escape);
    };
    PreviewWindow* window = nullptr;
    bool stayed = false;
    PreviewScript script;
    script.then([&] { return readyWithEveryPage(window); },
                [&] {
                    command(*window, "print")->trigger();
                    // Taken before close(), after which the window could no longer show that it
                    // had stayed.
                    stayed = !window->isClosed() && window->pages().size() == 3u;
                    window->close();
                });
    script.start();

    previewReport(report);

    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(stayed);
    EXPECT_EQ(reported.messages, std::vector<std::string>{"Printing was cancelled"});
    // A job may be waiting or already captured, so both places are checked.
    EXPECT_EQ(printer.cups.pendingJobCount(), 0);
    EXPECT_TRUE(printer.cups.capturedJobs().isEmpty());
}

TEST(PreviewWindowOnX, ClosingBeforeEveryPageIsMadeStopsTheRunBeforeTheNextRow) {
    if (!onXDisplay()) return rerunOnXvfb();
    const PrivateSettings settings;
    PrintTestReport report(kRows);
    report.onRow = [&](int row) {
        // Closes from within the run, in the middle of a row, so no script is needed to make the
        // preview call return.
        if (row == kRowOnPageTwo && previewWindow() != nullptr) previewWindow()->close();
    };

    previewReport(report);

    // Row 12 had already begun when the window closed, so it counts; rows 13 to 25 never start.
    EXPECT_EQ(report.rowsStarted, kRowOnPageTwo);
    EXPECT_EQ(previewWindow(), nullptr);
    EXPECT_FALSE(report.running());
}

// "Cancel" and Escape in the progress window discard the whole document: nothing reaches the
// printer, and the run fails with the message.
struct CancelCase {
    const char* name;
    // A plain function pointer, so a case can hold only a lambda without captures; the dialog is
    // handed in when the test runs.
    void (*press)(QProgressDialog&);
};

// GoogleTest finds this by its argument's namespace and prints the case name; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class PrintProgressCancel : public ::testing::TestWithParam<CancelCase> {};

TEST_P(PrintProgressCancel, DiscardsTheDocumentAndFailsWithTheMessage) {
    if (!onXDisplay()) return rerunOnXvfb();
    const PrivateSettings settings;
    DefaultCaptureQueue printer;
    PrintTestReport report(kRows);
    QString title, cancelText;
    // Starts at a value that is no percentage, so the test fails if the callback never got as far
    // as the dialog.
    int percentBeforeCancel = -1;
    report.onRow = [&](int row) {
        QProgressDialog* progress = progressWindow();
        if (row != kRowOnPageTwo || progress == nullptr) return;
        // The dialog is gone once the run ends, so its title, progress and button text are noted
        // before the press and checked afterwards.
        title = progress->windowTitle();
        percentBeforeCancel = progress->value();
        auto* cancel = progress->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        cancelText = cancel->text();
        GetParam().press(*progress);
    };

    try {
        // Has to end in an Error; returning normally is a failure of its own, not just a missing
        // message.
        printOnDefaultPrinter(report);
        ADD_FAILURE() << "Print returned";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), "Printing was cancelled");
    }

    EXPECT_EQ(title, QStringLiteral("Printing progress"));
    EXPECT_EQ(cancelText, QStringLiteral("Cancel"));
    // Progress counts finished rows: when row 12 begins, 11 of 25 are done, and 11 * 100 / 25 =
    // 44.
    EXPECT_EQ(percentBeforeCancel, (kRowOnPageTwo - 1) * 100 / kRows);
    EXPECT_EQ(report.rowsStarted, kRowOnPageTwo);
    EXPECT_EQ(progressWindow(), nullptr);
    EXPECT_EQ(printer.cups.pendingJobCount(), 0);
    EXPECT_TRUE(printer.cups.capturedJobs().isEmpty());
}

// The case name becomes the last part of the test's name, where GoogleTest allows only letters,
// digits and underscores, so a new case must be named without spaces.
INSTANTIATE_TEST_SUITE_P(Keys, PrintProgressCancel,
                         ::testing::Values(CancelCase{"CancelButton",
                                                      [](QProgressDialog& progress) {
                                                          QTest::mouseClick(
                                                              progress.findChild<QPushButton*>(),
                                                              Qt::LeftButton);
                                                      }},
                                           CancelCase{"Escape",
                                                      [](QProgressDialog& progress) {
                                                          QTest::keyClick(&progress, Qt::Key_Escape);
                                                      }}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace bp::test
