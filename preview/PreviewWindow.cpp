/*
 * Keeps the made pages in one vector with the index of the current one, and keeps the page view,
 * thumbnails, page box, labels and find marks in step with both. Pages arrive through addPage;
 * navigation, page turns and find steps go through showPageAt, which ends in updateCommands. The
 * view is given pointers into that vector, so it must be pointed anew after a page is added.
 * Printing waits for setAllPagesMade, and closeEvent emits the signal that ends waitUntilClosed.
 */
#include "preview/PreviewWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDockWidget>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

#include "layout/QuickRep.h"
#include "preview/CommandErrors.h"
#include "preview/FindBar.h"
#include "preview/PageBox.h"
#include "preview/PreviewSettings.h"
#include "preview/ThumbnailsPanel.h"
#include "text/Gbk.h"

namespace bp {
namespace {

// For the page box's refusals; a print's own message is shown without a time limit.
constexpr int kStatusMessageMs = 8000;

}  // namespace

// The order matters. The side panels come before the commands, because buildViewCommands looks up
// the thumbnails dock, and the commands come before the connections, because they create pageBox_.
// The settings are applied last, when the zoom actions, the zoom label and the thumbnails action
// exist and their signals are connected.
PreviewWindow::PreviewWindow(QuickRep& report) : report_(report), printCommand_(report) {
    auto* centre = new QWidget(this);
    auto* column = new QVBoxLayout(centre);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    view_ = new PageView(centre);
    findBar_ = new FindBar(centre);
    column->addWidget(view_, 1);
    column->addWidget(findBar_);
    setCentralWidget(centre);
    documentLabel_ = new QLabel(this);
    pageLabel_ = new QLabel(this);
    statusBar()->addWidget(pageLabel_);
    statusBar()->addPermanentWidget(documentLabel_);
    buildSidePanels();
    buildCommands();

    connect(view_, &PageView::pageTurnRequested, this, &PreviewWindow::turnPage);
    connect(view_, &PageView::zoomStepRequested, this,
            [this](ZoomDirection direction) { direction == ZoomDirection::In ? zoomIn() : zoomOut(); });
    connect(view_, &PageView::zoomChanged, this, &PreviewWindow::updateZoomText);
    // The view has already scrolled here by itself, so the index is just recorded. Going through
    // showPageAt would ask the view to show the page from its top again.
    connect(view_, &PageView::pageScrolledTo, this, [this](int index) {
        current_ = index;
        thumbnails_->setCurrentPage(current_);
        markFoundOnShownPage();
        updateCommands();
    });
    connect(findBar_, &FindBar::textChanged, this, &PreviewWindow::findText);
    connect(findBar_, &FindBar::stepRequested, this, &PreviewWindow::stepFind);
    // Clearing the matches as well as the marks keeps later page changes from drawing them again
    // through markFoundOnShownPage.
    connect(findBar_, &FindBar::closed, this, [this] {
        found_.clear();
        view_->setMarks({}, -1);
        view_->setFocus();
    });
    connect(pageBox_, &PageBox::pageRefused, this,
            [this](const QString& message) { statusBar()->showMessage(message, kStatusMessageMs); });
    connect(pageBox_, &PageBox::pageChosen, this, [this](int page) {
        goToPage(page);
        view_->setFocus();
    });

    applySettings();
    updateTitle();
    updateCommands();
    view_->setFocus();
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::buildSidePanels() {
    // The panel keeps a reference to pages_, so it sees the vector grow; pagesAdded() then has to
    // give the new pages their rows.
    thumbnails_ = new ThumbnailsPanel(pages_, this);
    auto* dock = new QDockWidget(tr("Pages"), this);
    // buildViewCommands finds the dock by this name, so the two strings must stay equal.
    dock->setObjectName(QStringLiteral("thumbnailsDock"));
    // Without a close button or floating, the dock cannot be hidden behind the back of the
    // checkable Thumbnails action.
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    dock->setWidget(thumbnails_);
    addDockWidget(Qt::LeftDockWidgetArea, dock);
    // Matches the action's unchecked start: setChecked(false) on an unchecked action emits no
    // toggled, so applySettings would not hide the dock.
    dock->hide();
    connect(thumbnails_, &ThumbnailsPanel::pageClicked, this, [this](int index) { showPageAt(index); });
}

void PreviewWindow::applySettings() {
    const PreviewSettings settings = PreviewSettings::load();
    if (settings.zoom == PageView::Zoom::Percent) {
        view_->setZoomPercent(settings.zoomPercent);
    } else {
        view_->setZoom(settings.zoom);
    }
    // With a percentage zoom no mode matches and all stay unchecked. setChecked does not emit
    // triggered, so this does not set the zoom again.
    for (QAction* mode : zoomModes_->actions()) mode->setChecked(mode->data().toInt() == int(view_->zoom()));
    thumbnailsAction_->setChecked(settings.thumbnailsShown);
    updateZoomText();
}

void PreviewWindow::saveSettings() const {
    PreviewSettings settings;
    settings.zoom = view_->zoom();
    settings.zoomPercent = view_->zoomPercent();
    settings.thumbnailsShown = thumbnailsAction_->isChecked();
    settings.save();
}

void PreviewWindow::showMaximizedOnScreen() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
    showMaximized();
    raise();
    activateWindow();
}

void PreviewWindow::addPage(Page page) {
    pages_.push_back(std::move(page));
    thumbnails_->pagesAdded();
    // The window title leaves out the job's title until there is a page, so the first page is the
    // one that changes it.
    if (pages_.size() == 1) updateTitle();
    // The vector may have moved its pages: point the view at the current one again, where it was.
    if (current_ < 0) {
        showPageAt(0);
    } else {
        view_->showPageKeepingPlace(&pages_[current_]);
        updateCommands();
    }
}

void PreviewWindow::setAllPagesMade() {
    allPagesMade_ = true;
    updateCommands();
}

void PreviewWindow::waitUntilClosed() {
    // A window closed earlier will not emit the signal again, and the loop would wait for it
    // without end.
    if (closed_) return;
    QEventLoop loop;
    connect(this, &PreviewWindow::closed, &loop, &QEventLoop::quit);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    loop.exec();
}

int PreviewWindow::currentPageNumber() const { return current_ + 1; }

void PreviewWindow::firstPage() { showPageAt(0); }
void PreviewWindow::previousPage() { showPageAt(current_ - 1); }
void PreviewWindow::nextPage() { showPageAt(current_ + 1); }
void PreviewWindow::lastPage() { showPageAt(int(pages_.size()) - 1); }
void PreviewWindow::goToPage(int pageNumber) { showPageAt(pageNumber - 1); }

// Stops at either end instead of relying on showPageAt's clamping. On the last of 5 pages (index
// 4) a turn forward gives 5; clamped, it would be 4 again and throw the reader back to the top of
// the same page.
void PreviewWindow::turnPage(int delta) {
    const int target = current_ + delta;
    if (target < 0 || target >= int(pages_.size())) return;
    // Going back past a page's top opens the previous page at its bottom, as reading upwards.
    showPageAt(target, delta < 0 ? PageView::Edge::Bottom : PageView::Edge::Top);
}

// Takes any index and clamps it: with 5 pages, goToPage(99) asks for 98 and gets 4, and
// previousPage on the first page asks for -1 and gets 0. current_ is set before the marks are
// drawn, as they are looked up by it. With no pages it becomes -1 and the view gets a null page.
void PreviewWindow::showPageAt(int index, PageView::Edge edge) {
    if (pages_.empty()) {
        current_ = -1;
        view_->showPage(nullptr);
    } else {
        current_ = std::clamp(index, 0, int(pages_.size()) - 1);
        view_->showPage(&pages_[current_], edge);
        markFoundOnShownPage();
        thumbnails_->setCurrentPage(current_);
    }
    updateCommands();
}

// Steps from the percentage the view reports, also when a fixed mode is on.
void PreviewWindow::zoomIn() { view_->setZoomPercent(nextZoomStep(view_->zoomPercent(), ZoomDirection::In)); }

void PreviewWindow::zoomOut() {
    view_->setZoomPercent(nextZoomStep(view_->zoomPercent(), ZoomDirection::Out));
}

void PreviewWindow::updateZoomText() {
    zoomLabel_->setText(QStringLiteral("%1 %").arg(qRound(view_->zoomPercent())));
    if (view_->zoom() != PageView::Zoom::Percent) return;
    // A percentage belongs to none of the fixed modes, so their buttons must not look pressed.
    for (QAction* mode : zoomModes_->actions()) mode->setChecked(false);
}

// With no page, current_ is -1 and count 0, so the text gets page 0 and all four navigation
// actions are off (0 < 0 is false). On the second of 3 pages, current_ is 1 and all four are on.
void PreviewWindow::updateCommands() {
    const int count = int(pages_.size());
    pageLabel_->setText(PageBox::pageText(current_ + 1, count));
    pageBox_->setPage(current_ + 1, count);
    firstAction_->setEnabled(current_ > 0);
    previousAction_->setEnabled(current_ > 0);
    nextAction_->setEnabled(current_ + 1 < count);
    lastAction_->setEnabled(current_ + 1 < count);
    for (QAction* action : afterRunActions_) action->setEnabled(allPagesMade_ && !printing_);
}

// The title is in GBK: the job's title already is, while a loaded file's name has to be converted.
DocumentFacts PreviewWindow::shownDocument() const {
    const std::string title =
        loadedFile_.isEmpty() ? report_.jobTitle() : unicodeToGbk(QFileInfo(loadedFile_).fileName());
    return {title, report_.report().language};
}

void PreviewWindow::updateTitle() {
    QString shown;
    if (!loadedFile_.isEmpty()) {
        shown = QFileInfo(loadedFile_).fileName();
        documentLabel_->setText(tr("Shown: %1").arg(loadedFile_));
    } else {
        if (!pages_.empty()) shown = gbkToUnicode(report_.jobTitle());
        documentLabel_->setText(tr("Shown: the job's pages"));
    }
    const QString title = tr("Print preview");
    setWindowTitle(shown.isEmpty() ? title : QStringLiteral("%1 - %2").arg(title, shown));
}

void PreviewWindow::findText(const QString& text) {
    // Pages are indexed once and continue from where the last find stopped, so a new search text
    // costs no new indexing of old pages.
    for (int i = textIndex_.pageCount(); i < int(pages_.size()); ++i) textIndex_.addPage(pages_[i]);
    found_.setMatches(textIndex_.find(text), std::max(current_, 0));
    if (found_.currentPage() >= 0 && found_.currentPage() != current_) {
        showPageAt(found_.currentPage());
    } else {
        // Runs also when nothing matches, so that the marks of the previous text are replaced.
        markFoundOnShownPage();
    }
    findBar_->setCountText(found_.countText());
}

void PreviewWindow::findNext() { stepFind(FindDirection::Forward); }
void PreviewWindow::findPrevious() { stepFind(FindDirection::Backward); }

void PreviewWindow::stepFind(FindDirection direction) {
    if (findBar_->isHidden()) findBar_->open();
    // Pages made since the last find are searched too.
    if (textIndex_.pageCount() < int(pages_.size()) && !findBar_->text().isEmpty()) {
        const int before = found_.currentIndex();
        findText(findBar_->text());
        // With no match current before, the one findText has just chosen counts as the step;
        // stepping on would skip it.
        if (before < 0) return;
    }
    if (!found_.step(direction)) return;
    if (found_.currentPage() != current_) {
        showPageAt(found_.currentPage());
    } else {
        markFoundOnShownPage();
    }
    findBar_->setCountText(found_.countText());
}

void PreviewWindow::markFoundOnShownPage() {
    if (current_ < 0) return;
    view_->setMarks(found_.boxesOn(current_), found_.currentBoxOn(current_));
}

// printing_ bars a second print while this one runs, and updateCommands greys out the actions
// meanwhile. It is reset after reportingErrors, so an error handled there still leaves the
// commands usable.
void PreviewWindow::printShown() {
    if (!allPagesMade_ || printing_ || report_.running()) return;
    printing_ = true;
    updateCommands();
    reportingErrors([this] {
        const QString said = printCommand_.print(this, {pages_, loadedFile_, currentPageNumber()});
        if (!said.isEmpty()) statusBar()->showMessage(said);
    });
    printing_ = false;
    updateCommands();
}

void PreviewWindow::printerSetup() { printCommand_.setUp(this, int(pages_.size())); }

// The base class may refuse the close, and then nothing is saved or signalled. closed_ is set
// before the signal, so a receiver already sees isClosed() as true.
void PreviewWindow::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (!event->isAccepted()) return;
    saveSettings();
    closed_ = true;
    Q_EMIT closed();
}

}  // namespace bp
