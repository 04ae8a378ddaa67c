#pragma once
// The preview window over the page model: pages appear as the run makes them; zoom (the three
// fixed modes and steps from 25 % to 400 %), page navigation with a page box, thumbnails, find
// text, printer set-up and print (once every page is made), saving and loading the made pages,
// saving them as PDF, and close (also Escape, once no find bar is open: an Escape while it is
// open closes the bar, wherever the focus is).
//
// What is printed is what is shown (PreviewPrinting); each print's line saying where its pages
// went stays in the status bar. Errors of the window's commands go to the error report hook;
// the window stays open.
#include <QMainWindow>
#include <optional>
#include <vector>

#include "layout/Page.h"
#include "preview/PageView.h"
#include "preview/PreviewPrinting.h"
#include "print/PrintChoices.h"
#include "render/FindResults.h"
#include "render/PageTextIndex.h"

class QAction;
class QActionGroup;
class QLabel;
class QToolBar;

namespace bp {

class FindBar;
class PageBox;
class QuickRep;
class ThumbnailsPanel;

class PreviewWindow : public QMainWindow, public PageSink {
    Q_OBJECT
public:
    static constexpr const char* kNoPrinterMessage = PreviewPrinting::kNoPrinterMessage;

    explicit PreviewWindow(QuickRep& report);
    ~PreviewWindow() override;

    // Maximised over the available screen area, with or without a window manager to do it.
    void showMaximizedOnScreen();

    void addPage(Page page) override;
    // The run has made every page: print, set-up, save and load become available.
    void setAllPagesMade();
    bool allPagesMade() const { return allPagesMade_; }

    bool isClosed() const { return closed_; }
    // Keeps window messages flowing until the window is closed or the application ends.
    void waitUntilClosed();

    const std::vector<Page>& pages() const { return pages_; }
    int currentPageNumber() const;  // from 1; 0 while no page is made
    PageView& pageView() { return *view_; }
    FindBar& findBar() { return *findBar_; }
    ThumbnailsPanel& thumbnails() { return *thumbnails_; }
    const FindResults& findResults() const { return found_; }
    // The loaded file's name while loaded pages are shown; empty while the job's pages are.
    const QString& loadedFile() const { return loadedFile_; }
    const PrintChoices& printChoices() const { return printCommand_.choices(); }

public Q_SLOTS:
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void goToPage(int pageNumber);
    void zoomIn();
    void zoomOut();
    void printShown();
    void printerSetup();
    void findText(const QString& text);
    void findNext();
    void findPrevious();
    // The path-taking commands behind the file dialogs; errors go to the error report hook. A
    // name without an extension gets .bppages or .pdf.
    void savePagesTo(const QString& fileName);
    void loadPagesFrom(const QString& fileName);
    void saveAsPdfTo(const QString& fileName);

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildCommands();
    void buildZoomCommands(QToolBar& bar);
    void buildPageCommands(QToolBar& bar);
    void buildViewCommands(QToolBar& bar);
    void buildFileCommands(QToolBar& bar);
    void buildSidePanels();
    void applySettings();
    void saveSettings() const;
    void showPageAt(int index, PageView::Edge edge = PageView::Edge::Top);
    void turnPage(int delta);
    void stepFind(FindDirection direction);
    void markFoundOnShownPage();
    void updateCommands();
    void updateZoomText();
    void updateTitle();
    QString suggestedFileName(const char* suffix) const;
    // The job's title, or the loaded file's name, for a PDF of the shown pages.
    DocumentFacts shownDocument() const;
    void askAndSavePages();
    void askAndLoadPages();
    void askAndSaveAsPdf();

    QuickRep& report_;
    PageView* view_ = nullptr;
    PageBox* pageBox_ = nullptr;
    FindBar* findBar_ = nullptr;
    ThumbnailsPanel* thumbnails_ = nullptr;
    QLabel* documentLabel_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    std::vector<Page> pages_;
    int current_ = -1;
    bool allPagesMade_ = false;
    bool printing_ = false;
    bool closed_ = false;
    QString loadedFile_;
    PageTextIndex textIndex_;  // filled lazily, as far as the pages go, at each find
    FindResults found_;
    PreviewPrinting printCommand_;

    QActionGroup* zoomModes_ = nullptr;
    QAction* firstAction_ = nullptr;
    QAction* previousAction_ = nullptr;
    QAction* nextAction_ = nullptr;
    QAction* lastAction_ = nullptr;
    QAction* thumbnailsAction_ = nullptr;
    std::vector<QAction*> afterRunActions_;  // available once every page is made
};

}  // namespace bp
