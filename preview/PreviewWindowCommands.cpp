// The preview window's commands: its tool bar, its keys and the page's right-click menu.
#include <QAction>
#include <QActionGroup>
#include <QDockWidget>
#include <QLabel>
#include <QStyle>
#include <QToolBar>

#include "preview/FindBar.h"
#include "preview/PageBox.h"
#include "preview/PreviewCommand.h"
#include "preview/PreviewWindow.h"

namespace bp {

// The order of the calls is the order on the bar. view_, findBar_ and the thumbnails dock must
// exist by now, since the commands connect to them; the zoom label, the page box and the actions
// that updateCommands uses are created here.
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

// Adds the three fixed modes, then the steps with the current percentage between them. The label
// is filled by updateZoomText, which also unticks the modes when a percentage is in force.
void PreviewWindow::buildZoomCommands(QToolBar& bar) {
    zoomModes_ = new QActionGroup(this);
    // Optional, because no mode is checked while the zoom is a percentage.
    zoomModes_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const auto addMode = [&](const PreviewCommand& look, PageView::Zoom zoom) {
        QAction* action = makeCommand(*this, look);
        action->setCheckable(true);
        // applySettings compares this number with the view's zoom to find the action to check.
        action->setData(int(zoom));
        zoomModes_->addAction(action);
        bar.addAction(action);
        // Clicking the mode that is already checked unticks it in an optional group, so it is
        // ticked again before the zoom is applied. action and zoom are captured by value, since
        // they are gone once addMode returns.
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
    // On many keyboards plus needs Shift; Ctrl with the equals key zooms in without it.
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
    // Room for four digits, so the buttons beside the label do not shift when the text goes from
    // "67 %" to "100 %".
    zoomLabel_->setMinimumWidth(zoomLabel_->fontMetrics().horizontalAdvance(QStringLiteral("8888 %")));
    bar.addAction(out);
    bar.addWidget(zoomLabel_);
    bar.addAction(in);
}

// Creates the four navigation actions, which updateCommands switches on and off by the current
// page, and the page box between them. These commands open a page at its top, going back too,
// unlike turnPage, which goes back to the bottom of the previous page.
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
    // Left off the bar, where the page box itself stands; its key moves the focus into that box.
    QAction* goTo = makeCommand(
        *this, {"goToPage", tr("Go to page"), nullptr, std::nullopt, {QKeySequence(Qt::CTRL | Qt::Key_G)}});
    connect(firstAction_, &QAction::triggered, this, &PreviewWindow::firstPage);
    connect(previousAction_, &QAction::triggered, this, &PreviewWindow::previousPage);
    connect(nextAction_, &QAction::triggered, this, &PreviewWindow::nextPage);
    connect(lastAction_, &QAction::triggered, this, &PreviewWindow::lastPage);
    // The constructor connects to the box's signals after buildCommands, so it must be created
    // here.
    pageBox_ = new PageBox(this);
    connect(goTo, &QAction::triggered, pageBox_, &PageBox::focusBox);
    bar.addActions({firstAction_, previousAction_});
    bar.addWidget(pageBox_);
    bar.addActions({nextAction_, lastAction_});
}

// Sets up the thumbnails switch, the find commands and the two actions of the page's context menu.
// Find next, Find previous and Copy get no button on the bar.
void PreviewWindow::buildViewCommands(QToolBar& bar) {
    thumbnailsAction_ = makeCommand(*this, {"thumbnails",
                                            tr("Thumbnails"),
                                            "view-list-icons",
                                            QStyle::SP_FileDialogListView,
                                            {QKeySequence(Qt::Key_F9)}});
    thumbnailsAction_->setCheckable(true);
    // Found by the name given in buildSidePanels, which must have run before. With a null dock the
    // connection below would fail with a warning and the action would do nothing.
    QWidget* dock = findChild<QDockWidget*>(QStringLiteral("thumbnailsDock"));
    // Follows toggled, not triggered, so that the setChecked call in applySettings opens the panel
    // as a click does.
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
    // The view gets the address of the vector itself, which stays the same as pages are added even
    // when the pages inside move. A null pointer turns the mode off.
    connect(continuous, &QAction::toggled, this,
            [this](bool on) { view_->setContinuous(on ? &pages_ : nullptr); });
    // With the ActionsContextMenu policy Qt builds the right-click menu from the widget's own
    // actions, so adding them to the view is what puts them in it.
    view_->addActions({copy, continuous});
    view_->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(find, &QAction::triggered, findBar_, &FindBar::open);
    // Works with the find bar closed too, as stepFind opens it first.
    connect(next, &QAction::triggered, this, &PreviewWindow::findNext);
    connect(previous, &QAction::triggered, this, &PreviewWindow::findPrevious);
    bar.addActions({thumbnailsAction_, continuous, find});
}

// Creates the commands for the printer and for files, and Close. Save, load and PDF go to the
// methods that ask for a file, not straight to the slots that take a path.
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
        // isHidden asks about the bar's own state, not about whether the window around it is
        // visible.
        if (findBar_->isHidden()) {
            // The class name is needed: a plain close would mean the local action of that name.
            // The call leads to closeEvent, which saves the settings and emits closed().
            QWidget::close();
        } else {
            findBar_->closeBar();
        }
    });
    // updateCommands enables these once all pages are made and no print is running. Close is not
    // among them, so the window can be left during the run.
    afterRunActions_ = {setup, print, save, load, pdf};
    bar.addActions({setup, print});
    bar.addSeparator();
    bar.addActions({save, load, pdf});
    bar.addSeparator();
    bar.addAction(close);
}

}  // namespace bp
