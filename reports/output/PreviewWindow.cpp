/*
 * Collects the pages of a run, shows one of them and offers commands on them. During the run
 * addPage appends pages and navigation already works; setAllPagesMade then opens the print,
 * set-up, save and load commands. The view holds a bare pointer into pages_, so each change to
 * that vector must be followed by showPageAt, which also refreshes the buttons through
 * updateCommands. Commands that can fail run inside reportingErrors.
 */
#include "reports/output/PreviewWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>
#include <exception>

#include "reports/engine/QuickRep.h"
#include "reports/output/ErrorReportHook.h"
#include "reports/output/PageFile.h"
#include "reports/output/PdfBytes.h"
#include "reports/output/PrinterRun.h"

namespace bp {
namespace {

const QString kPagesFilter = QStringLiteral("Saved pages (*.bppages)");
const QString kPdfFilter = QStringLiteral("PDF (*.pdf)");

// A command's error has no caller to go to: it is reported, and the window stays.
template <typename Command>
void reportingErrors(Command command) {
    // The commands run as slots, and an exception must not travel up through Qt's event loop.
    try {
        command();
    } catch (const std::exception& error) {
        reportThroughHook(error.what());
    }
}

}  // namespace

PreviewWindow::PreviewWindow(QuickRep& report) : report_(report) {
    setWindowTitle(QString::fromLatin1(kTitle));
    view_ = new PageView(this);
    setCentralWidget(view_);
    pageLabel_ = new QLabel(this);
    statusBar()->addWidget(pageLabel_);
    // The view comes before this because the zoom buttons read its zoom, and updateCommands comes
    // after because it dereferences the label and the actions.
    buildToolBar();
    updateCommands();
}

// Defined here because the header only declares QPrinter, which the unique_ptr must see whole to
// delete.
PreviewWindow::~PreviewWindow() = default;

QAction* PreviewWindow::addCommand(const char* name, const QString& text, const QKeySequence& key) {
    auto* action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) action->setShortcut(key);
    return action;
}

void PreviewWindow::buildToolBar() {
    QToolBar* bar = addToolBar(QStringLiteral("Preview"));
    bar->setMovable(false);

    // The group is exclusive by default, so choosing one zoom unchecks the others.
    auto* zooms = new QActionGroup(this);
    const auto addZoom = [&](const char* name, const QString& text, PageView::Zoom zoom) {
        QAction* action = addCommand(name, text);
        action->setCheckable(true);
        action->setChecked(view_->zoom() == zoom);
        zooms->addAction(action);
        bar->addAction(action);
        // zoom is captured by value because the connection outlives this call.
        connect(action, &QAction::triggered, this, [this, zoom] { view_->setZoom(zoom); });
    };
    addZoom("zoomWholePage", QStringLiteral("Whole page"), PageView::Zoom::WholePage);
    addZoom("zoomActual", QStringLiteral("100 %"), PageView::Zoom::Actual);
    addZoom("zoomPageWidth", QStringLiteral("Page width"), PageView::Zoom::PageWidth);
    bar->addSeparator();

    firstAction_ = addCommand("firstPage", QStringLiteral("First"), QKeySequence(Qt::Key_Home));
    previousAction_ = addCommand("previousPage", QStringLiteral("Previous"), QKeySequence(Qt::Key_PageUp));
    nextAction_ = addCommand("nextPage", QStringLiteral("Next"), QKeySequence(Qt::Key_PageDown));
    lastAction_ = addCommand("lastPage", QStringLiteral("Last"), QKeySequence(Qt::Key_End));
    connect(firstAction_, &QAction::triggered, this, &PreviewWindow::firstPage);
    connect(previousAction_, &QAction::triggered, this, &PreviewWindow::previousPage);
    connect(nextAction_, &QAction::triggered, this, &PreviewWindow::nextPage);
    connect(lastAction_, &QAction::triggered, this, &PreviewWindow::lastPage);
    bar->addActions({firstAction_, previousAction_, nextAction_, lastAction_});
    bar->addSeparator();

    QAction* setup = addCommand("printerSetup", QStringLiteral("Printer set-up"));
    QAction* print = addCommand("print", QStringLiteral("Print"));
    QAction* save = addCommand("savePages", QStringLiteral("Save pages"));
    QAction* load = addCommand("loadPages", QStringLiteral("Load pages"));
    QAction* pdf = addCommand("saveAsPdf", QStringLiteral("Save as PDF"));
    connect(setup, &QAction::triggered, this, &PreviewWindow::printerSetup);
    connect(print, &QAction::triggered, this, &PreviewWindow::printReport);
    connect(save, &QAction::triggered, this, &PreviewWindow::askAndSavePages);
    connect(load, &QAction::triggered, this, &PreviewWindow::askAndLoadPages);
    connect(pdf, &QAction::triggered, this, &PreviewWindow::askAndSaveAsPdf);
    // Enabled and disabled together in updateCommands. Close is not among them, so the window can
    // be closed during the run.
    afterRunActions_ = {setup, print, save, load, pdf};
    bar->addActions({setup, print, save, load, pdf});
    bar->addSeparator();

    QAction* close = addCommand("close", QStringLiteral("Close"), QKeySequence(Qt::Key_Escape));
    connect(close, &QAction::triggered, this, &QWidget::close);
    bar->addAction(close);
}

void PreviewWindow::showMaximizedOnScreen() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
    showMaximized();
    raise();
    activateWindow();
}

// The first page is shown at once; later ones leave the reader where they are. With page 3 showing
// (current_ is 2), the arrival of page 10 changes only the count and the buttons.
void PreviewWindow::addPage(Page page) {
    pages_.push_back(std::move(page));
    // The vector may have moved its pages: point the view at the current one again.
    showPageAt(current_ < 0 ? 0 : current_);
}

void PreviewWindow::setAllPagesMade() {
    allPagesMade_ = true;
    updateCommands();
}

void PreviewWindow::waitUntilClosed() {
    // A window closed earlier has already sent its signal, so the loop below would never hear it.
    if (closed_) return;
    QEventLoop loop;
    connect(this, &PreviewWindow::closed, &loop, &QEventLoop::quit);
    // Without this, quitting the application with the window still open would not end this inner
    // loop.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    loop.exec();
}

int PreviewWindow::currentPageNumber() const { return current_ + 1; }

// These four pass on indexes that may lie outside the pages; showPageAt brings them into range.
// With 3 pages, nextPage on the last one passes 3 and stays at 2.
void PreviewWindow::firstPage() { showPageAt(0); }
void PreviewWindow::previousPage() { showPageAt(current_ - 1); }
void PreviewWindow::nextPage() { showPageAt(current_ + 1); }
void PreviewWindow::lastPage() { showPageAt(int(pages_.size()) - 1); }

// Sets current_ and the view together. current_ is -1 exactly when there are no pages, otherwise a
// valid index into pages_.
void PreviewWindow::showPageAt(int index) {
    if (pages_.empty()) {
        current_ = -1;
        view_->showPage(nullptr);
    } else {
        current_ = std::clamp(index, 0, int(pages_.size()) - 1);
        view_->showPage(&pages_[current_]);
    }
    updateCommands();
}

void PreviewWindow::updateCommands() {
    const int count = int(pages_.size());
    pageLabel_->setText(QStringLiteral("Page %1 of %2").arg(current_ + 1).arg(count));
    // With no page, current_ + 1 < count reads 0 < 0, so all four are off and the label says "Page
    // 0 of 0". On the first of 3 pages only Next and Last are on.
    firstAction_->setEnabled(current_ > 0);
    previousAction_->setEnabled(current_ > 0);
    nextAction_->setEnabled(current_ + 1 < count);
    lastAction_->setEnabled(current_ + 1 < count);
    for (QAction* action : afterRunActions_) action->setEnabled(allPagesMade_ && !printing_);
}

void PreviewWindow::printReport() {
    // Checked here too, not just through the disabled button, since this is a public slot that
    // code can call directly. One report cannot run twice at a time.
    if (!allPagesMade_ || printing_ || report_.running()) return;
    printing_ = true;
    updateCommands();
    // Exceptions end inside reportingErrors, so printing_ is cleared and the commands come back
    // after a failed print too. Until set-up has been accepted once, the default choices apply.
    reportingErrors([this] { printWithChoices(report_, printerChosen_ ? printChoicesOf(*setupPrinter_) : PrintChoices{}); });
    printing_ = false;
    updateCommands();
}

void PreviewWindow::printerSetup() {
    // Made on first use and then kept, so the dialog opens again with the choices last accepted.
    if (!setupPrinter_) {
        setupPrinter_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        applyReportPrinterSettings(*setupPrinter_);
    }
    // The dialog changes the printer only when accepted.
    QPrintDialog dialog(setupPrinter_.get(), this);
    dialog.setWindowTitle(QStringLiteral("Printer set-up"));
    // A page range goes to CUPS, which picks the pages from the whole document.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // A loaded file may hold no pages; the lower bound of 1 keeps the range from becoming 1 to 0.
    dialog.setMinMax(1, std::max(1, int(pages_.size())));
    // Cancelling leaves the flag as it was, so an earlier accepted choice still counts.
    if (dialog.exec() == QDialog::Accepted) printerChosen_ = true;
}

void PreviewWindow::savePagesTo(const QString& fileName) {
    reportingErrors([&] { savePages(fileName, pages_); });
}

void PreviewWindow::loadPagesFrom(const QString& fileName) {
    reportingErrors([&] {
        // If loadPages throws, the assignment never happens and the old pages stay on show. After
        // it, the view's pointer is stale until showPageAt sets it again.
        pages_ = loadPages(fileName);
        showPageAt(0);
    });
}

void PreviewWindow::saveAsPdfTo(const QString& fileName) {
    reportingErrors([&] {
writePdfFile(fileName, pdfOfPages(pages_));
    });
}

void PreviewWindow::askAndSavePages() {
    const QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("Save pages"), {}, kPagesFilter);
    // The dialog returns an empty name when cancelled; the same test guards the two commands
    // below.
    if (!fileName.isEmpty()) savePagesTo(fileName);
}

void PreviewWindow::askAndLoadPages() {
    const QString fileName = QFileDialog::getOpenFileName(this, QStringLiteral("Load pages"), {}, kPagesFilter);
    if (!fileName.isEmpty()) loadPagesFrom(fileName);
}

void PreviewWindow::askAndSaveAsPdf() {
    const QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("Save as PDF"), {}, kPdfFilter);
    if (!fileName.isEmpty()) saveAsPdfTo(fileName);
}

void PreviewWindow::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    // The close may have been refused, and then the window still counts as open.
    if (!event->isAccepted()) return;
    // Set before the signal, so that whoever receives it already sees isClosed() as true. The
    // pages stay in memory until the window object itself goes.
    closed_ = true;
    Q_EMIT closed();
}

}  // namespace bp
