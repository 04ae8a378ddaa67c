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
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "layout/QuickRep.h"
#include "preview/CommandErrors.h"
#include "preview/FindBar.h"
#include "preview/PageBox.h"
#include "preview/PreviewCommand.h"
#include "preview/PreviewSettings.h"
#include "preview/ThumbnailsPanel.h"
#include "text/Gbk.h"

namespace bp {
namespace {

constexpr int kStatusMessageMs = 8000;

}  // namespace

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
    connect(view_, &PageView::pageScrolledTo, this, [this](int index) {
        current_ = index;
        thumbnails_->setCurrentPage(current_);
        markFoundOnShownPage();
        updateCommands();
    });
    connect(findBar_, &FindBar::textChanged, this, &PreviewWindow::findText);
    connect(findBar_, &FindBar::stepRequested, this, &PreviewWindow::stepFind);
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
    thumbnails_ = new ThumbnailsPanel(pages_, this);
    auto* dock = new QDockWidget(tr("Pages"), this);
    dock->setObjectName(QStringLiteral("thumbnailsDock"));
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    dock->setWidget(thumbnails_);
    addDockWidget(Qt::LeftDockWidgetArea, dock);
    dock->hide();
    connect(thumbnails_, &ThumbnailsPanel::pageClicked, this, [this](int index) { showPageAt(index); });
}

void PreviewWindow::buildCommands() {
    QToolBar* bar = addToolBar(tr("Preview"));
    bar->setObjectName(QStringLiteral("previewTools"));
    bar->setMovable(false);
    // Icons where the desktop or Qt has one (their tooltips name them), words where not.
    bar->setToolButtonStyle(Qt::ToolButtonFollowStyle);
    buildViewCommands(*bar);
    bar->addSeparator();
    buildZoomCommands(*bar);
    bar->addSeparator();
    buildPageCommands(*bar);
    bar->addSeparator();
    buildFileCommands(*bar);
}

void PreviewWindow::buildZoomCommands(QToolBar& bar) {
    zoomModes_ = new QActionGroup(this);
    zoomModes_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const auto addMode = [&](const PreviewCommand& look, PageView::Zoom zoom) {
        QAction* action = makeCommand(*this, look);
        action->setCheckable(true);
        action->setData(int(zoom));
        zoomModes_->addAction(action);
        bar.addAction(action);
        connect(action, &QAction::triggered, this, [this, action, zoom] {
            action->setChecked(true);
            view_->setZoom(zoom);
        });
    };
    addMode({"zoomWholePage", tr("Whole page"), "zoom-fit-best", std::nullopt, {QKeySequence(Qt::Key_F)}},
            PageView::Zoom::WholePage);
    addMode({"zoomActual", tr("100 %"), "zoom-original", std::nullopt, {QKeySequence(Qt::CTRL | Qt::Key_0)}},
            PageView::Zoom::Actual);
    addMode({"zoomPageWidth", tr("Page width"), "zoom-fit-width", std::nullopt, {QKeySequence(Qt::Key_W)}},
            PageView::Zoom::PageWidth);
    QAction* out =
        makeCommand(*this, {"zoomOut", tr("Zoom out"), "zoom-out", std::nullopt, {QKeySequence::ZoomOut}});
    QAction* in = makeCommand(*this, {"zoomIn",
                                      tr("Zoom in"),
                                      "zoom-in",
                                      std::nullopt,
                                      {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)}});
    connect(out, &QAction::triggered, this, &PreviewWindow::zoomOut);
    connect(in, &QAction::triggered, this, &PreviewWindow::zoomIn);
    zoomLabel_ = new QLabel(this);
    zoomLabel_->setObjectName(QStringLiteral("zoomPercent"));
    zoomLabel_->setAlignment(Qt::AlignCenter);
    zoomLabel_->setMinimumWidth(zoomLabel_->fontMetrics().horizontalAdvance(QStringLiteral("8888 %")));
    bar.addAction(out);
    bar.addWidget(zoomLabel_);
    bar.addAction(in);
}

void PreviewWindow::buildPageCommands(QToolBar& bar) {
    firstAction_ = makeCommand(*this, {"firstPage",
                                       tr("First"),
                                       "go-first",
                                       QStyle::SP_MediaSkipBackward,
                                       {QKeySequence(Qt::Key_Home), QKeySequence(Qt::CTRL | Qt::Key_Home)}});
    previousAction_ = makeCommand(*this, {"previousPage",
                                          tr("Previous"),
                                          "go-previous",
                                          QStyle::SP_ArrowLeft,
                                          {QKeySequence(Qt::Key_PageUp)}});
    nextAction_ = makeCommand(
        *this, {"nextPage", tr("Next"), "go-next", QStyle::SP_ArrowRight, {QKeySequence(Qt::Key_PageDown)}});
    lastAction_ = makeCommand(*this, {"lastPage",
                                      tr("Last"),
                                      "go-last",
                                      QStyle::SP_MediaSkipForward,
                                      {QKeySequence(Qt::Key_End), QKeySequence(Qt::CTRL | Qt::Key_End)}});
    QAction* goTo = makeCommand(
        *this, {"goToPage", tr("Go to page"), nullptr, std::nullopt, {QKeySequence(Qt::CTRL | Qt::Key_G)}});
    connect(firstAction_, &QAction::triggered, this, &PreviewWindow::firstPage);
    connect(previousAction_, &QAction::triggered, this, &PreviewWindow::previousPage);
    connect(nextAction_, &QAction::triggered, this, &PreviewWindow::nextPage);
    connect(lastAction_, &QAction::triggered, this, &PreviewWindow::lastPage);
    pageBox_ = new PageBox(this);
    connect(goTo, &QAction::triggered, pageBox_, &PageBox::focusBox);
    bar.addActions({firstAction_, previousAction_});
    bar.addWidget(pageBox_);
    bar.addActions({nextAction_, lastAction_});
}

void PreviewWindow::buildViewCommands(QToolBar& bar) {
    thumbnailsAction_ = makeCommand(*this, {"thumbnails",
                                            tr("Thumbnails"),
                                            "view-list-icons",
                                            QStyle::SP_FileDialogListView,
                                            {QKeySequence(Qt::Key_F9)}});
    thumbnailsAction_->setCheckable(true);
    QWidget* dock = findChild<QDockWidget*>(QStringLiteral("thumbnailsDock"));
    connect(thumbnailsAction_, &QAction::toggled, dock, &QWidget::setVisible);
    QAction* find = makeCommand(*this, {"find", tr("Find"), "edit-find", std::nullopt, {QKeySequence::Find}});
    QAction* next =
        makeCommand(*this, {"findNext", tr("Find next"), nullptr, std::nullopt, {QKeySequence::FindNext}});
    QAction* previous = makeCommand(
        *this, {"findPrevious", tr("Find previous"), nullptr, std::nullopt, {QKeySequence::FindPrevious}});
    // Copy also on the page's context menu, Continuous also on the tool bar.
    QAction* copy = makeCommand(*this, {"copy", tr("Copy"), "edit-copy", std::nullopt, {QKeySequence::Copy}});
    QAction* continuous =
        makeCommand(*this, {"continuous", tr("Continuous"), "view-continuous", std::nullopt, {}});
    continuous->setCheckable(true);
    connect(copy, &QAction::triggered, view_, &PageView::copySelection);
    connect(continuous, &QAction::toggled, this,
            [this](bool on) { view_->setContinuous(on ? &pages_ : nullptr); });
    view_->addActions({copy, continuous});
    view_->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(find, &QAction::triggered, findBar_, &FindBar::open);
    connect(next, &QAction::triggered, this, &PreviewWindow::findNext);
    connect(previous, &QAction::triggered, this, &PreviewWindow::findPrevious);
    bar.addActions({thumbnailsAction_, continuous, find});
}

void PreviewWindow::buildFileCommands(QToolBar& bar) {
    QAction* setup =
        makeCommand(*this, {"printerSetup", tr("Printer set-up"), "document-page-setup", std::nullopt, {}});
    QAction* print =
        makeCommand(*this, {"print", tr("Print"), "document-print", std::nullopt, {QKeySequence::Print}});
    QAction* save = makeCommand(
        *this,
        {"savePages", tr("Save pages"), "document-save", QStyle::SP_DialogSaveButton, {QKeySequence::Save}});
    QAction* load = makeCommand(
        *this,
        {"loadPages", tr("Load pages"), "document-open", QStyle::SP_DialogOpenButton, {QKeySequence::Open}});
    QAction* pdf = makeCommand(*this, {"saveAsPdf",
                                       tr("Save as PDF"),
                                       "document-save-as",
                                       std::nullopt,
                                       {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}});
    QAction* close = makeCommand(
        *this,
        {"close", tr("Close"), "window-close", QStyle::SP_DialogCloseButton, {QKeySequence(Qt::Key_Escape)}});
    connect(setup, &QAction::triggered, this, &PreviewWindow::printerSetup);
    connect(print, &QAction::triggered, this, &PreviewWindow::printShown);
    connect(save, &QAction::triggered, this, &PreviewWindow::askAndSavePages);
    connect(load, &QAction::triggered, this, &PreviewWindow::askAndLoadPages);
    connect(pdf, &QAction::triggered, this, &PreviewWindow::askAndSaveAsPdf);
    // Closing ends the job: an Escape meant for the open find bar closes the bar, wherever the
    // focus is.
    connect(close, &QAction::triggered, this, [this] {
        if (findBar_->isHidden()) {
            QWidget::close();
        } else {
            findBar_->closeBar();
        }
    });
    afterRunActions_ = {setup, print, save, load, pdf};
    bar.addActions({setup, print});
    bar.addSeparator();
    bar.addActions({save, load, pdf});
    bar.addSeparator();
    bar.addAction(close);
}

void PreviewWindow::applySettings() {
    const PreviewSettings settings = PreviewSettings::load();
    if (settings.zoom == PageView::Zoom::Percent) {
        view_->setZoomPercent(settings.zoomPercent);
    } else {
        view_->setZoom(settings.zoom);
    }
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

void PreviewWindow::turnPage(int delta) {
    const int target = current_ + delta;
    if (target < 0 || target >= int(pages_.size())) return;
    // Going back past a page's top opens the previous page at its bottom, as reading upwards.
    showPageAt(target, delta < 0 ? PageView::Edge::Bottom : PageView::Edge::Top);
}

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

void PreviewWindow::zoomIn() { view_->setZoomPercent(nextZoomStep(view_->zoomPercent(), ZoomDirection::In)); }

void PreviewWindow::zoomOut() {
    view_->setZoomPercent(nextZoomStep(view_->zoomPercent(), ZoomDirection::Out));
}

void PreviewWindow::updateZoomText() {
    zoomLabel_->setText(QStringLiteral("%1 %").arg(qRound(view_->zoomPercent())));
    if (view_->zoom() != PageView::Zoom::Percent) return;
    for (QAction* mode : zoomModes_->actions()) mode->setChecked(false);
}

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
    for (int i = textIndex_.pageCount(); i < int(pages_.size()); ++i) textIndex_.addPage(pages_[i]);
    found_.setMatches(textIndex_.find(text), std::max(current_, 0));
    if (found_.currentPage() >= 0 && found_.currentPage() != current_) {
        showPageAt(found_.currentPage());
    } else {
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

void PreviewWindow::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (!event->isAccepted()) return;
    saveSettings();
    closed_ = true;
    Q_EMIT closed();
}

}  // namespace bp
