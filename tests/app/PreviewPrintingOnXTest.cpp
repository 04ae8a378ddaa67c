// Printing from the preview window on a private Xvfb and a private CUPS: printer set-up chooses
// the pages that reach the queue, what is printed is what is shown (loaded pages too), a name
// without extension saves with one, no printer is said in the status bar; and the look of the
// progress window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "PreviewScript.h"
#include "PrintTestReport.h"
#include "PrintedPdf.h"
#include "reports/output/PreviewRun.h"
#include "reports/output/PreviewWindow.h"
#include "reports/output/PrinterRun.h"
#include "tests/common/CupsServer.h"
#include "tests/common/ScratchDir.h"
#include "tests/common/TestSupport.h"
#include "tests/common/Xvfb.h"

namespace bp::test {
namespace {

constexpr int kRows = 25;  // three pages: Row01..Row09, Row10..Row19, Row20..Row25

// A private CUPS server for this process, with a default capture queue unless told otherwise.
enum class Queue { Capture, None };
class PrivatePrinter {
public:
    explicit PrivatePrinter(Queue queue = Queue::Capture) {
        EXPECT_TRUE(cups.startError().isEmpty()) << cups.startError().toStdString();
        if (queue == Queue::Capture) {
            EXPECT_EQ(cups.addCaptureQueue(QStringLiteral("capture")), QString());
        }
        cups.activate();
    }
    CupsServer cups;
};

bool hasWord(const PdfPage& page, const char* word) {
    return page.word(QString::fromLatin1(word)).has_value();
}

TEST(PreviewPrintingOnX, SetUpChoosesThePagesThatPrintReaches) {
    if (!onXDisplay()) return rerunOnXvfb();
    const PrivateSettings settings;
    PrivatePrinter printer;
    PrintTestReport report(kRows);
    PreviewWindow* window = nullptr;
    QString acceptText;
    PreviewScript script;
    script
        .then([&] { return readyWithEveryPage(window); },
              [&] {
                  // The dialog runs a loop of its own: open it after this step, so the script's
                  // timer (which does not fire inside its own step) goes on.
                  QTimer::singleShot(0, window, [&] { command(*window, "printerSetup")->trigger(); });
              })
        .then([&] { return printDialog() != nullptr; },
              [&] {
                  QPrintDialog& dialog = *printDialog();
                  for (auto* button : dialog.findChildren<QPushButton*>())
                      if (button->text().startsWith(QStringLiteral("&Options"))) button->click();
                  auto* range = dialog.findChild<QRadioButton*>(QStringLiteral("printRange"));
                  auto* from = dialog.findChild<QSpinBox*>(QStringLiteral("from"));
                  auto* to = dialog.findChild<QSpinBox*>(QStringLiteral("to"));
                  ASSERT_TRUE(range != nullptr && from != nullptr && to != nullptr);
                  EXPECT_EQ(to->maximum(), 3);
                  range->click();
                  to->setValue(2);
                  from->setValue(2);
                  grabScreen("preview-printer-setup.png");
                  QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
                  acceptText = ok->text();
                  QTimer::singleShot(0, ok, &QPushButton::click);
              })
        .then([&] { return printDialog() == nullptr || QApplication::activeModalWidget() != printDialog(); },
              [&] {
                  if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                      ADD_FAILURE() << box->text().toStdString();
                      grabScreen("preview-printer-setup-refused.png");
                      box->close();
                      printDialog()->close();
                  }
              })
        .then([&] { return printDialog() == nullptr; },
              [&] {
                  EXPECT_EQ(report.beforePrintCount, 1);  // set-up prints nothing
                  command(*window, "print")->trigger();
                  window->close();
              });
    script.start();

    previewReport(report);

    ASSERT_TRUE(script.finished());
    EXPECT_EQ(acceptText, QStringLiteral("OK"));
    EXPECT_EQ(report.beforePrintCount, 2);
    const QString job = printer.cups.waitForCapturedJob(1);
    ASSERT_FALSE(job.isEmpty());
    const std::vector<PdfPage> printed = readPdfText(job);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_TRUE(hasWord(printed[0], "Row12"));
}

TEST(PreviewPrintingOnX, SavedWithoutExtensionLoadsBackAndPrintSendsTheLoadedPages) {
    if (!onXDisplay()) return rerunOnXvfb();
    const PrivateSettings settings;
    PrivatePrinter printer;
    const ScratchDir dir;
    const QString typed = QString::fromStdString(dir.pathOf("saved1"));
    {
        PrintTestReport statement(kRows);
        PreviewWindow* window = nullptr;
        PreviewScript script;
        script.then([&] { return readyWithEveryPage(window); },
                    [&] {
                        window->savePagesTo(typed);
                        window->saveAsPdfTo(typed);
                        window->close();
                    });
        script.start();
        previewReport(statement);
    }
    EXPECT_TRUE(fileExists(dir.pathOf("saved1.bppages")));
    EXPECT_TRUE(fileExists(dir.pathOf("saved1.pdf")));
    EXPECT_FALSE(fileExists(dir.pathOf("saved1")));

    PrintTestReport confirmation(3);  // one page of its own
    PreviewWindow* window = nullptr;
    PreviewScript script;
    script.then([&] { return readyWithEveryPage(window); },
                [&] {
                    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Print preview")));
                    window->loadPagesFrom(typed + QStringLiteral(".bppages"));
                    EXPECT_EQ(window->pages().size(), 3u);
                    EXPECT_EQ(window->windowTitle(), QStringLiteral("Print preview - saved1.bppages"));
                    grabScreen("preview-loaded-pages.png");
                    command(*window, "print")->trigger();
                    window->close();
                });
    script.start();

    previewReport(confirmation);

    ASSERT_TRUE(script.finished());
    EXPECT_EQ(confirmation.beforePrintCount, 1);  // no new run: the loaded pages went
    const QString job = printer.cups.waitForCapturedJob(1);
    ASSERT_FALSE(job.isEmpty());
    EXPECT_EQ(whyNotOurSoundPdf(job), "");
    EXPECT_EQ(printer.cups.capturedTitle(job), QStringLiteral("saved1.bppages"));
    const std::vector<PdfPage> printed = readPdfText(job);
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_TRUE(hasWord(printed[2], "Row25"));
}

TEST(PreviewPrintingOnX, PrintWithNoPrinterSaysSoInTheStatusBar) {
    if (!onXDisplay()) return rerunOnXvfb();
    const PrivateSettings settings;
    PrivatePrinter printer(Queue::None);
    PrintTestReport report(kRows);
    PreviewWindow* window = nullptr;
    QString said;
    PreviewScript script;
    script.then([&] { return readyWithEveryPage(window); },
                [&] {
                    QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
                    said = window->statusBar()->currentMessage();
                    grabScreen("preview-no-printer.png");
                    window->close();
                });
    script.start();

    previewReport(report);

    EXPECT_EQ(said, QStringLiteral("No printer is installed"));
    EXPECT_EQ(report.beforePrintCount, 1);
}

TEST(PrintProgressOnX, IsAFixedDialogWideEnoughForItsTitleWithThePageAndPercent) {
    if (!onXDisplay()) return rerunOnXvfb();
    PrivatePrinter printer;
    PrintTestReport report(kRows);
    QProgressDialog* seen = nullptr;
    QString label, percent;
    report.onRow = [&](int row) {
        QProgressDialog* progress = progressWindow();
        if (row != 15 || progress == nullptr) return;
        seen = progress;
        QTest::qWait(100);  // let the window manager-less server map it
        grabScreen("print-progress.png");
        EXPECT_EQ(progress->windowTitle(), QStringLiteral("Printing progress"));
        EXPECT_EQ(progress->minimumSize(), progress->maximumSize());
        EXPECT_GE(progress->width(),
                  progress->fontMetrics().horizontalAdvance(progress->windowTitle()) + 100);
        const Qt::WindowFlags flags = progress->windowFlags();
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
        label = progress->labelText();
        percent = progress->findChild<QProgressBar*>()->text();
    };

    printOnDefaultPrinter(report);

    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(label, QStringLiteral("Printing page 2"));
    EXPECT_EQ(percent, QStringLiteral("%1 %").arg(14 * 100 / kRows));
}

}  // namespace
}  // namespace bp::test
