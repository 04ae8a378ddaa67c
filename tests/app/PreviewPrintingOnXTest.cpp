// Printing from the preview window on a private Xvfb and a private CUPS: every choice of printer
// set-up reaches the queue, print to file says where and asks before replacing, a range that
// selects no shown page is refused, what is printed is what is shown (loaded pages too), a name
// without extension saves with one, no printer is said in the status bar; and the look of the
// progress window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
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
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "PreviewScript.h"
#include "PrintTestReport.h"
#include "PrintedPdf.h"
#include "preview/PreviewRun.h"
#include "preview/PreviewWindow.h"
#include "print/ErrorReportHook.h"
#include "print/PrinterRun.h"
#include "render/PageFile.h"
#include "tests/common/CupsServer.h"
#include "tests/common/ScratchDir.h"
#include "tests/common/TestSupport.h"
#include "tests/common/Xvfb.h"

namespace bp::test {
namespace {

// Drives the preview and progress windows on an X display and checks what comes out of them. The
// preview tests line up steps in a PreviewScript, each a condition to wait for and an action to
// run, start it, and then call previewReport; the steps do their work during that call and the
// last one closes the window. Results are copied into locals and compared afterwards, along with
// the jobs the private CUPS queue captured. Commands that open a dialog are posted with a zero
// timer so that the step can end first. The progress test has no script and looks at the dialog
// from a row callback.
constexpr int kRows = 25;  // three pages: Row01..Row09, Row10..Row19, Row20..Row25

// A private CUPS server for this process, with a default capture queue unless told otherwise.
enum class Queue { Capture, None };
class PrivatePrinter {
public:
    // EXPECT is used because gtest's ASSERT macros return from the function and cannot stand in a
    // constructor; a server that fails to start is recorded and the test goes on. The queue is
    // added before activate().
    explicit PrivatePrinter(Queue queue = Queue::Capture) {
        EXPECT_TRUE(cups.startError().isEmpty()) << cups.startError().toStdString();
        if (queue == Queue::Capture) {
            EXPECT_EQ(cups.addCaptureQueue(QStringLiteral("capture")), QString());
        }
        cups.activate();
    }
    CupsServer cups;
};

// Collects what goes to the error report while it lives.
class ReportedErrors {
public:
    // The hook holds this object's address, so the object must stay where it is and outlive the
    // code it listens to. Each message is copied into a std::string because a string_view does not
    // keep its text alive.
    ReportedErrors() {
        setErrorReportHook([this](std::string_view message) { messages.emplace_back(message); });
    }
    // An empty hook takes the place of the one that points at this object; without it a later
    // report would write into a destroyed vector.
    ~ReportedErrors() { setErrorReportHook({}); }
    // A copy's destructor would clear the hook while the first object still needs it.
    ReportedErrors(const ReportedErrors&) = delete;
    ReportedErrors& operator=(const ReportedErrors&) = delete;
    std::vector<std::string> messages;
};

// Only asks whether the word is on the page; where it stands is ignored.
bool hasWord(const PdfPage& page, const char* word) {
    return page.word(QString::fromLatin1(word)).has_value();
}

TEST(PreviewPrintingOnX, SetUpChoosesThePagesThatPrintReaches) {
    if (!onXDisplay()) return rerunOnXvfb();
    const PrivateSettings settings;
    PrivatePrinter printer;
    PrintTestReport report(kRows);
    // Null until the first step's condition, readyWithEveryPage, fills it in. Later steps use it
    // without a check, so they must stay behind that step.
    PreviewWindow* window = nullptr;
    QString acceptText;
    // The steps capture the test's locals by reference, so those locals must last until
    // previewReport has returned.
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
                  // A failed ASSERT leaves only this lambda, not the test, so the checks after
                  // previewReport still run.
                  ASSERT_TRUE(range != nullptr && from != nullptr && to != nullptr);
                  // The upper limit follows the report: 25 rows make three pages.
                  EXPECT_EQ(to->maximum(), 3);
                  range->click();
                  // The upper end goes first so that the range is not turned round between the two
                  // calls. Both ends at 2 select the middle page alone.
                  to->setValue(2);
                  from->setValue(2);
                  grabScreen("preview-printer-setup.png");
                  QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
                  // Copied now, since the button goes away with the dialog before the text is
                  // compared.
                  acceptText = ok->text();
                  // The click is posted for the same reason as opening the dialog: accepting may
                  // bring up a message box with its own loop, and the script must be able to go on
                  // to the next step, which handles it.
                  QTimer::singleShot(0, ok, &QPushButton::click);
              })
        .then([&] { return printDialog() == nullptr || QApplication::activeModalWidget() != printDialog(); },
              [&] {
                  // Set-up normally just closes. If a message box came up instead, its text
                  // becomes the test's failure, and both the box and the dialog are closed so that
                  // the script reaches its end rather than waiting for the dialog for good.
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
                  // Unlike set-up, printing runs the report again, so the count goes from 1 for
                  // the preview to 2.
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
    // Row12 lies on page 2, which holds Row10 to Row19; with exactly one page in the job, this
    // shows that page 2 and no other was sent.
    EXPECT_TRUE(hasWord(printed[0], "Row12"));
}

// Null when no modal window is active and also when the active one is something else, such as the
// print dialog, so steps can wait on it directly.
QMessageBox* activeMessageBox() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

// As the operator does: the dialog's choices of pages show once "Options" is open.
void showOptions(QPrintDialog& dialog) {
    // The text is matched by its start, with the ampersand that marks the shortcut letter. The
    // button is a toggle, so call this once per dialog; a second call would fold the options away
    // again.
    for (auto* button : dialog.findChildren<QPushButton*>())
        if (button->text().startsWith(QStringLiteral("&Options"))) button->click();
}

// Opens printer set-up in the preview of the three-page report at page `shownPage`, lets
// `choose` fill the dialog, accepts it, runs `beforePrint` (if any), prints, closes; returns the
// status bar's last line.
QString printChosenInSetUp(int shownPage, const std::function<void(QPrintDialog&)>& choose,
                           const std::function<void(PreviewWindow&)>& beforePrint = {}) {
    PrintTestReport report(kRows);
    PreviewWindow* window = nullptr;
    QString said;
    QPointer<QPrintDialog> setUp;  // gone once set-up has returned its choices
    PreviewScript script;
    script
        .then([&] { return readyWithEveryPage(window); },
              [&] {
                  // The page is turned before set-up opens, because the "current page" choice
                  // refers to the page the preview shows.
                  window->goToPage(shownPage);
                  QTimer::singleShot(0, window, [&] { command(*window, "printerSetup")->trigger(); });
              })
        .then([&] { return printDialog() != nullptr; },
              [&] {
                  QPrintDialog& dialog = *printDialog();
                  // Must be set in this step: a QPointer that was never assigned is null as well,
                  // and the next step, which waits for null, would run while the dialog is still
                  // open.
                  setUp = &dialog;
                  showOptions(dialog);
                  choose(dialog);
                  grabScreen("preview-setup-choices.png");
                  QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
                  QTimer::singleShot(0, ok, &QPushButton::click);
              })
        .then([&] { return setUp.isNull(); },
              [&] {
                  // An empty std::function tests false, so callers that leave the argument out go
                  // straight to printing.
                  if (beforePrint) beforePrint(*window);
                  command(*window, "print")->trigger();
                  // Read before close(), while the window and its status bar still exist. The
                  // message is there as soon as trigger() returns.
                  said = window->statusBar()->currentMessage();
                  window->close();
              });
    script.start();
    previewReport(report);
    // EXPECT, not ASSERT, because ASSERT needs a function that returns void.
    EXPECT_TRUE(script.finished());
    return said;
}

template <typename Widget>
Widget& child(QPrintDialog& dialog, const char* name) {
    // Returns a reference, so a missing widget cannot be answered with null; it throws with the
    // name instead, for example "no pagesLineEdit in the dialog". The name and the type must both
    // match.
    auto* widget = dialog.findChild<Widget*>(QString::fromLatin1(name));
    if (widget == nullptr) throw std::runtime_error(std::string("no ") + name + " in the dialog");
    return *widget;
}

struct SetUpCase {
    const char* name;
    int shownPage;
    std::function<void(QPrintDialog&)> choose;
    // Entry i is looked for on printed page i, so the order counts as well as the number of
    // entries: {"Row20", "Row01"} means page 3 came out before page 1.
    std::vector<const char*> pageRows;  // a row on each page the queue received, in order
    const char* pagesSaid;              // in the status line
    // Compared with whole words of the option string, so "copies=1" is not satisfied by
    // "copies=10".
    const char* option;                 // one option the job came with
};

// Every choice the set-up dialog shows reaches the queue: in our PDF (pages, their set, order
// and copies, collated or not) or as a job option (duplex).
TEST(PreviewPrintingOnX, EveryChoiceOfSetUpReachesTheQueue) {
    if (!onXDisplay()) return rerunOnXvfb();
    const PrivateSettings settings;
    PrivatePrinter printer;
    const std::vector<SetUpCase> cases = {
        {"OddPagesReversed",
         1,
         [](QPrintDialog& dialog) {
             // Index 1 keeps the odd pages, 1 and 3; reversed they come out as 3 then 1, hence
             // Row20 before Row01.
             child<QComboBox>(dialog, "pageSetCombo").setCurrentIndex(1);
             child<QCheckBox>(dialog, "reverse").setChecked(true);
         },
         {"Row20", "Row01"},
         "2 pages",
         "copies=1"},
        {"CurrentPage",
         2,
         [](QPrintDialog& dialog) {
             // Page set and order are both put back to plain here, so the case does not depend on
             // what the dialog starts with.
             child<QComboBox>(dialog, "pageSetCombo").setCurrentIndex(0);
             child<QCheckBox>(dialog, "reverse").setChecked(false);
             child<QRadioButton>(dialog, "printCurrentPage").click();
         },
         {"Row10"},
         "1 page",
         "copies=1"},
        {"PageList",
         1,
         [](QPrintDialog& dialog) {
             child<QRadioButton>(dialog, "pagesRadioButton").click();
             // Typed as 3,1 but printed as 1 then 3: the list says which pages to print, not in
             // what order.
             child<QLineEdit>(dialog, "pagesLineEdit").setText(QStringLiteral("3,1"));
         },
         {"Row01", "Row20"},
         "2 pages",
         "copies=1"},
        {"EvenOfARangeUncollated",
         1,
         [](QPrintDialog& dialog) {
             child<QRadioButton>(dialog, "printRange").click();
             // Pages 1 to 3 with the even set leave page 2 alone, and two copies of it make the
             // two Row10 pages expected.
             child<QSpinBox>(dialog, "to").setValue(3);
             child<QSpinBox>(dialog, "from").setValue(1);
             child<QComboBox>(dialog, "pageSetCombo").setCurrentIndex(2);
             // The copies are already in the PDF as repeated pages, so the job must still say
             // copies=1. If the queue were told 2 as well, it would print four sheets.
             child<QSpinBox>(dialog, "copies").setValue(2);
             child<QCheckBox>(dialog, "collate").setChecked(false);
             // isVisibleTo asks whether the widget would show along with the dialog, so the answer
             // does not hang on the dialog being on screen at that moment.
             EXPECT_FALSE(child<QWidget>(dialog, "colorMode").isVisibleTo(&dialog));
             EXPECT_FALSE(child<QWidget>(dialog, "properties").isVisibleTo(&dialog));
         },
         {"Row10", "Row10"},
         "2 copies of 1 page",
         "copies=1"}};
    // Counts the jobs sent so far. Each case sends one job to the same server, so this is also the
    // job number expected in the status line.
    int jobs = 0;
    for (const SetUpCase& c : cases) {
        const QString said = printChosenInSetUp(c.shownPage, c.choose);
        const QString job = printer.cups.waitForCapturedJob(++jobs);
        // Stops the whole test: later cases wait for job numbers that rely on this one having
        // arrived.
        ASSERT_FALSE(job.isEmpty()) << c.name;
        EXPECT_EQ(
            said,
            QStringLiteral("Sent %1 to capture as job %2").arg(QString::fromLatin1(c.pagesSaid)).arg(jobs))
            << c.name;
        const std::vector<PdfPage> printed = readPdfText(job);
        // Must hold before the loop below, which uses the same index for both vectors.
        ASSERT_EQ(printed.size(), c.pageRows.size()) << c.name;
        for (std::size_t i = 0; i < printed.size(); ++i)
            EXPECT_TRUE(hasWord(printed[i], c.pageRows[i])) << c.name << " " << c.pageRows[i];
        EXPECT_TRUE(
            printer.cups.capturedOptions(job).split(QLatin1Char(' ')).contains(QString::fromLatin1(c.option)))
            << c.name << ": " << printer.cups.capturedOptions(job).toStdString();
    }
}

// A page list that cannot be read keeps set-up open with a message; one that can is shown again
// when set-up is reopened.
TEST(PreviewPrintingOnX, SetUpRefusesAnUnreadablePageListAndShowsTheListChosen) {
    if (!onXDisplay()) return rerunOnXvfb();
    const PrivateSettings settings;
    PrivatePrinter printer;  // the list is offered for a queue, not for a file
    PrintTestReport report(kRows);
    PreviewWindow* window = nullptr;
    QString refusal, shownOnReopening;
    bool listChosenOnReopening = false;
    PrintChoices chosen;
    QPointer<QPrintDialog> setUp;
    // Reads window when it is called, not when it is defined, so it may be built here while window
    // is still null. It serves as the action of two steps.
    const auto openSetUp = [&] {
        QTimer::singleShot(0, window, [&] { command(*window, "printerSetup")->trigger(); });
    };
    const auto accept = [](QPrintDialog& dialog) {
        QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QTimer::singleShot(0, ok, &QPushButton::click);
    };
    PreviewScript script;
    script.then([&] { return readyWithEveryPage(window); }, openSetUp)
        .then([&] { return printDialog() != nullptr; },
              [&] {
                  setUp = printDialog();
                  showOptions(*setUp);
                  child<QRadioButton>(*setUp, "pagesRadioButton").click();
                  // A span that runs backwards is the unreadable list here.
                  child<QLineEdit>(*setUp, "pagesLineEdit").setText(QStringLiteral("3-2"));
                  accept(*setUp);
              })
        .then([&] { return activeMessageBox() != nullptr; },
              [&] {
                  // The text is taken before close(), after which the box may be gone.
                  refusal = activeMessageBox()->text();
                  activeMessageBox()->close();
              })
        .then([&] { return QApplication::activeModalWidget() == setUp.data(); },
              [&] {
                  // The same dialog is still open after the refusal, so only the text needs
                  // correcting before it is accepted again.
                  child<QLineEdit>(*setUp, "pagesLineEdit").setText(QStringLiteral("2-3"));
                  accept(*setUp);
              })
        .then([&] { return setUp.isNull(); }, openSetUp)
        .then([&] { return printDialog() != nullptr; },
              [&] {
                  setUp = printDialog();
                  showOptions(*setUp);
                  listChosenOnReopening = child<QRadioButton>(*setUp, "pagesRadioButton").isChecked();
                  shownOnReopening = child<QLineEdit>(*setUp, "pagesLineEdit").text();
                  // Cancelling the second time must leave the choices accepted the first time in
                  // force; the next step reads them from the window.
                  setUp->reject();
              })
        .then([&] { return setUp.isNull(); },
              [&] {
                  chosen = window->printChoices();
                  window->close();
              });
    script.start();

    previewReport(report);

    ASSERT_TRUE(script.finished());
    EXPECT_EQ(chosen.range, PageRange::List);
    // One span with both ends included: "2-3" is stored as {2, 3}.
    EXPECT_EQ(chosen.pageList, (std::vector<PageSpan>{{2, 3}}));
    EXPECT_EQ(refusal, QStringLiteral("\"3-2\" is not a list of pages such as 1,3-5"));
    EXPECT_TRUE(listChosenOnReopening);
    EXPECT_EQ(shownOnReopening, QStringLiteral("2-3"));
}

// Print to file: set-up shows the file when reopened, a name without extension gets ".pdf",
// the queue gets nothing, the status bar says where the pages went, and an existing file is
// replaced only when the operator says so.
TEST(PreviewPrintingOnX, PrintToFileSaysWhereAndAsksBeforeReplacing) {
    if (!onXDisplay()) return rerunOnXvfb();
    const PrivateSettings settings;
    PrivatePrinter printer;
    const ScratchDir dir;
    const QString typed = QString::fromStdString(dir.pathOf("printed"));
    const QString file = typed + QStringLiteral(".pdf");
    PrintTestReport report(kRows);
    PreviewWindow* window = nullptr;
    QString firstSaid, shownOnReopening, keptSaid;
    QPointer<QPrintDialog> setUp;  // gone once set-up has returned its choices
    PreviewScript script;
    const auto openSetUp = [&] {
        QTimer::singleShot(0, window, [&] { command(*window, "printerSetup")->trigger(); });
    };
    const auto accept = [](QPrintDialog& dialog) {
        QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QTimer::singleShot(0, ok, &QPushButton::click);
    };
    script.then([&] { return readyWithEveryPage(window); }, openSetUp)
        .then([&] { return printDialog() != nullptr; },
              [&] {
                  QPrintDialog& dialog = *printDialog();
                  setUp = &dialog;
                  auto& printers = child<QComboBox>(dialog, "printers");
                  // The last entry of Qt's printer list is print to file; it is chosen before the
                  // file name is typed.
                  printers.setCurrentIndex(printers.count() - 1);
                  child<QLineEdit>(dialog, "filename").setText(typed);
                  accept(dialog);
              })
        .then([&] { return setUp.isNull(); },
              [&] {
                  // Triggered directly, since the file does not exist yet and no question is
                  // expected. The later print is posted by timer because its message box has to be
                  // answered by the next step.
                  command(*window, "print")->trigger();
                  firstSaid = window->statusBar()->currentMessage();
                  openSetUp();
              })
        .then([&] { return printDialog() != nullptr; },
              [&] {
                  setUp = printDialog();
                  shownOnReopening = child<QLineEdit>(*printDialog(), "filename").text();
                  EXPECT_TRUE(child<QLineEdit>(*printDialog(), "filename").isVisible());
                  grabScreen("preview-setup-reopened-on-file.png");
                  accept(*printDialog());
              })
        .then([&] { return activeMessageBox() != nullptr; },
              [&] {
                  // The desktop dialog asks of its own about the file that exists: set-up only.
                  activeMessageBox()->button(QMessageBox::Yes)->click();
              })
        .then([&] { return setUp.isNull(); },
              [&] {
                  // An empty file is easy to tell from a replaced one: any PDF written over it
                  // would have a size above zero.
                  QFile(file).resize(0);  // a mark: kept when the operator says no
                  QTimer::singleShot(0, window, [&] { command(*window, "print")->trigger(); });
              })
        .then([&] { return activeMessageBox() != nullptr; },
              [&] {
                  grabScreen("preview-print-to-existing-file.png");
                  EXPECT_EQ(activeMessageBox()->text(),
                            QStringLiteral("%1 already exists. Replace it?").arg(file));
                  activeMessageBox()->button(QMessageBox::No)->click();
              })
        .then([&] { return QApplication::activeModalWidget() == nullptr; },
              [&] {
                  keptSaid = window->statusBar()->currentMessage();
                  window->close();
              });
    script.start();

    previewReport(report);

    ASSERT_TRUE(script.finished());
    EXPECT_EQ(firstSaid, QStringLiteral("Saved 3 pages to %1").arg(file));
    EXPECT_EQ(shownOnReopening, file);
    EXPECT_EQ(QFileInfo(file).size(), 0);  // not replaced
    EXPECT_EQ(keptSaid, QStringLiteral("Nothing printed: %1 was kept").arg(file));
    // Neither print may reach the queue: the first went to the file and the second was declined.
    EXPECT_TRUE(printer.cups.capturedJobs().isEmpty());
}

// Pages 3 to 3 chosen on the job's three pages, then a two-page file loaded: Print is refused
// with a message, and nothing reaches the queue.
TEST(PreviewPrintingOnX, ARangeThatSelectsNoShownPageIsRefused) {
    if (!onXDisplay()) return rerunOnXvfb();
    const PrivateSettings settings;
    PrivatePrinter printer;
    const ReportedErrors reported;
    const ScratchDir dir;
    const QString twoPages = QString::fromStdString(dir.pathOf("two.bppages"));

    const QString said = printChosenInSetUp(
        1,
        [](QPrintDialog& dialog) {
            child<QRadioButton>(dialog, "printRange").click();
            // Raised before "from", so that "from" never stands above it. Page 3 exists at this
            // point, so set-up itself has nothing to object to.
            child<QSpinBox>(dialog, "to").setValue(3);
            child<QSpinBox>(dialog, "from").setValue(3);
        },
        [&](PreviewWindow& window) {
            // Keeps the first two pages and loads them back, so the window shows two pages while
            // the range chosen is still 3 to 3.
            savePages(twoPages, {window.pages()[0], window.pages()[1]});
            window.loadPagesFrom(twoPages);
        });

    // The refusal goes to the error report and not to the status bar, which stays empty.
    EXPECT_TRUE(said.isEmpty()) << said.toStdString();
    EXPECT_EQ(
        reported.messages,
        std::vector<std::string>{"None of the pages chosen in Printer set-up is among the 2 pages shown"});
    EXPECT_TRUE(printer.cups.capturedJobs().isEmpty());
}

// The save dialogs suggest the job's title (the document and the customer) as the name.
TEST(PreviewPrintingOnX, SaveDialogsSuggestTheJobsTitle) {
    if (!onXDisplay()) return rerunOnXvfb();
    const PrivateSettings settings;
    PrintTestReport report(kRows);
    PreviewWindow* window = nullptr;
    QStringList suggested;
    const auto dialogShown = [] { return QApplication::activeModalWidget() != nullptr; };
    const auto takeNameAndCancel = [&] {
        auto* name = QApplication::activeModalWidget()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        suggested << (name != nullptr ? name->text() : QStringLiteral("no name box"));
        // Closed without saving; the script waits until no modal window is left before it opens
        // the second dialog, so the first is not read twice.
        QApplication::activeModalWidget()->close();
    };
    PreviewScript script;
    script
        .then([&] { return readyWithEveryPage(window); },
              [&] { QTimer::singleShot(0, window, [&] { command(*window, "savePages")->trigger(); }); })
        .then(dialogShown, takeNameAndCancel)
        .then([] { return QApplication::activeModalWidget() == nullptr; },
              [&] { QTimer::singleShot(0, window, [&] { command(*window, "saveAsPdf")->trigger(); }); })
        .then(dialogShown, takeNameAndCancel)
        .then([] { return QApplication::activeModalWidget() == nullptr; }, [&] { window->close(); });
    script.start();

    previewReport(report);

    ASSERT_TRUE(script.finished());
    // Both commands start from the same title and differ only in the extension they add.
    EXPECT_EQ(suggested,
              (QStringList{QStringLiteral("frmPrintTest.bppages"), QStringLiteral("frmPrintTest.pdf")}));
}

TEST(PreviewPrintingOnX, SavedWithoutExtensionLoadsBackAndPrintSendsTheLoadedPages) {
    if (!onXDisplay()) return rerunOnXvfb();
    const PrivateSettings settings;
    PrivatePrinter printer;
    const ScratchDir dir;
    const QString typed = QString::fromStdString(dir.pathOf("saved1"));
    {
        // The first report and its window live in this block alone, so the second preview can only
        // get these pages from the file.
        PrintTestReport statement(kRows);
        PreviewWindow* window = nullptr;
        PreviewScript script;
        script.then([&] { return readyWithEveryPage(window); },
                    [&] {
                        // The same bare name is given to both calls; each adds its own extension,
                        // so the files do not collide.
                        window->savePagesTo(typed);
                        window->saveAsPdfTo(typed);
                        window->close();
                    });
        script.start();
        previewReport(statement);
    }
    EXPECT_TRUE(fileExists(dir.pathOf("saved1.bppages")));
    EXPECT_TRUE(fileExists(dir.pathOf("saved1.pdf")));
    // The name as typed must not be left behind as a third file.
    EXPECT_FALSE(fileExists(dir.pathOf("saved1")));

    // Three rows fill one page, so the three pages seen after loading must come from the file.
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
    // An empty answer means that no fault was found; otherwise the reason shows up in the test's
    // output.
    EXPECT_EQ(whyNotOurSoundPdf(job), "");
    // The job is named after the loaded file and not after the report that was previewed.
    EXPECT_EQ(printer.cups.capturedTitle(job), QStringLiteral("saved1.bppages"));
    const std::vector<PdfPage> printed = readPdfText(job);
    ASSERT_EQ(printed.size(), 3u);
    // Row25 is the last row of the 25-row report, which shows that the final page came through as
    // well.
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
                    // Goes through the keyboard shortcut instead of triggering the command, so
                    // Ctrl+P is covered too.
                    QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
                    said = window->statusBar()->currentMessage();
                    grabScreen("preview-no-printer.png");
                    window->close();
                });
    script.start();

    previewReport(report);

    EXPECT_EQ(said, QStringLiteral("No printer is installed"));
    // Only the preview's own run is counted: with no printer, the report is not run again.
    EXPECT_EQ(report.beforePrintCount, 1);
}

TEST(PrintProgressOnX, IsAFixedDialogWideEnoughForItsTitleWithThePageAndPercent) {
    if (!onXDisplay()) return rerunOnXvfb();
    PrivatePrinter printer;
    PrintTestReport report(kRows);
    QProgressDialog* seen = nullptr;
    QString label, percent;
    // Called from within the report while it prints, which is when the progress window can be
    // looked at.
    report.onRow = [&](int row) {
        QProgressDialog* progress = progressWindow();
        // Row 15 is in the middle of page 2 (Row10 to Row19), so the page number and the
        // percentage both have values that differ from those at the start.
        if (row != 15 || progress == nullptr) return;
        // Kept only for the null check after printing, never to be followed, as the dialog may be
        // gone by then; the label and percentage are copied as text for that reason.
        seen = progress;
        QTest::qWait(100);  // let the window manager-less server map it
        grabScreen("print-progress.png");
        EXPECT_EQ(progress->windowTitle(), QStringLiteral("Printing progress"));
        // Equal minimum and maximum sizes are what keep the user from resizing the dialog.
        EXPECT_EQ(progress->minimumSize(), progress->maximumSize());
        // The title is measured in the dialog's own font, with at least 100 pixels to spare beside
        // it.
        EXPECT_GE(progress->width(),
                  progress->fontMetrics().horizontalAdvance(progress->windowTitle()) + 100);
        const Qt::WindowFlags flags = progress->windowFlags();
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
        label = progress->labelText();
        percent = progress->findChild<QProgressBar*>()->text();
    };

    printOnDefaultPrinter(report);

    // The checks in the callback run only if the progress window was there at row 15; this one
    // fails if it was not, so they cannot be skipped unnoticed.
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(label, QStringLiteral("Printing page 2"));
    // At row 15, 14 rows are done: 14 * 100 / 25 is 56, so the bar reads "56 %".
    EXPECT_EQ(percent, QStringLiteral("%1 %").arg(14 * 100 / kRows));
}

}  // namespace
}  // namespace bp::test
