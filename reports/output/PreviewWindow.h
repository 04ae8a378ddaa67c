#pragma once
// The preview window over the page model: pages appear as the run makes them; zoom, page
// navigation (also Page Up, Page Down, Home, End), printer set-up and print (once every page is
// made), saving and loading the made pages, saving them as PDF, and close (also Escape).
//
// Print is a new run of the same report to the printer, while the window keeps its own pages.
// Errors of the window's commands go to the error report hook; the window stays open.
#include <QMainWindow>
#include <memory>
#include <vector>

#include "reports/engine/Page.h"
#include "reports/output/PageView.h"

class QAction;
class QLabel;
class QPrinter;

namespace bp {

class QuickRep;

class PreviewWindow : public QMainWindow, public PageSink {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "Print preview";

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

public Q_SLOTS:
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void printReport();
    void printerSetup();
    // The path-taking commands behind the file dialogs; errors go to the error report hook.
    void savePagesTo(const QString& fileName);
    void loadPagesFrom(const QString& fileName);
    void saveAsPdfTo(const QString& fileName);

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* addCommand(const char* name, const QString& text, const QKeySequence& key = {});
    void buildToolBar();
    void showPageAt(int index);
    void updateCommands();
    void askAndSavePages();
    void askAndLoadPages();
    void askAndSaveAsPdf();

    QuickRep& report_;
    PageView* view_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    std::vector<Page> pages_;
    int current_ = -1;
    bool allPagesMade_ = false;
    bool printing_ = false;
    bool closed_ = false;
    std::unique_ptr<QPrinter> setupPrinter_;  // what printer set-up shows and changes
    bool printerChosen_ = false;              // set-up was accepted: print there, not the default

    QAction* firstAction_ = nullptr;
    QAction* previousAction_ = nullptr;
    QAction* nextAction_ = nullptr;
    QAction* lastAction_ = nullptr;
    std::vector<QAction*> afterRunActions_;  // available once every page is made
};

}  // namespace bp
