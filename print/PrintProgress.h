#pragma once
// The "Printing progress" window of a print: a fixed-size dialog, wide enough for its title,
// with the bar and its percentage, the page being printed and a "Cancel" button; it has no
// minimise or maximise button. It shows only when a display is present, and is drawn complete
// before the work it stands for goes on. Its row hook keeps window messages flowing before every
// table row and stops the run once "Cancel" (or Escape) was pressed.
//
// When the number of pages that will print is known, the window counts those: "Printing page
// 2 of 2" and the share of them made, whatever pages before them the run has to lay out first.
// Otherwise it names the page being laid out and counts the run's table rows.
#include <QCoreApplication>
#include <QPointer>
#include <QProgressDialog>

#include "layout/PrintRun.h"

namespace bp {

class QuickRep;

class PrintProgress {
    Q_DECLARE_TR_FUNCTIONS(PrintProgress)
public:
    // The window's own words, the same in every language.
    static constexpr const char* kTitle = "Printing progress";
    static constexpr const char* kCancelText = "Cancel";
    static constexpr int kPagesNotKnown = 0;

    // For a run of `report`; `pagesToPrint`, when known, the pages of it that will print.
    explicit PrintProgress(const QuickRep& report, int pagesToPrint = kPagesNotKnown);
    // For `pagesToPrint` pages already made.
    explicit PrintProgress(int pagesToPrint);
    ~PrintProgress();
    PrintProgress(const PrintProgress&) = delete;
    PrintProgress& operator=(const PrintProgress&) = delete;

    RowHook rowHook();
    enum class PageFate { Printed, Skipped };
    // A page is done; the next one is being made.
    void pageDone(PageFate fate);
    bool cancelled() const;
    // Between rows and pages, and while the document is handed over: keeps messages flowing,
    // and tells whether "Cancel" has been pressed since.
    bool cancelRequested();
    // The run has ended: the bar shows 100 % until the window closes.
    void finish();

    static QString pageText(int pageNumber);
    static QString pageOfText(int pageNumber, int pageCount);

private:
    void show();
    void buildDialog();
    bool beforeRow();
    void showProgress();
    int percentDone() const;

    const QuickRep* report_ = nullptr;
    QPointer<QProgressDialog> dialog_;
    int pagesToPrint_ = kPagesNotKnown;
    int pagesMade_ = 0;
    int pagesPrinted_ = 0;
    int rowsDone_ = 0;
    int rowsTotal_ = -1;  // counted at the first row, once BeforePrint has bound the tables
    bool cancelled_ = false;
};

}  // namespace bp
