#pragma once
// The "Printing progress" window of a run to the printer: a fixed-size dialog, wide enough for
// its title, with the bar and its percentage, "Printing page N" and a "Cancel" button; it has
// no minimise or maximise button. It shows only when a display is present. Its row hook keeps
// window messages flowing before every table row and stops the run once "Cancel" (or Escape)
// was pressed.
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

    explicit PrintProgress(const QuickRep& report);
    ~PrintProgress();
    PrintProgress(const PrintProgress&) = delete;
    PrintProgress& operator=(const PrintProgress&) = delete;

    RowHook rowHook();
    // The run has started page `pageNumber` (from 1).
    void pageStarted(int pageNumber);
    bool cancelled() const;
    // Between rows' end and the document's hand-over: keeps messages flowing, and tells
    // whether "Cancel" has been pressed since.
    bool cancelRequested();
    // The run has ended: the bar shows 100 % until the window closes.
    void finish();

    static QString pageText(int pageNumber);

private:
    void buildDialog();
    bool beforeRow();
    int percentDone() const;

    const QuickRep& report_;
    QPointer<QProgressDialog> dialog_;
    int rowsDone_ = 0;
    int rowsTotal_ = -1;  // counted at the first row, once BeforePrint has bound the tables
    bool cancelled_ = false;
};

}  // namespace bp
