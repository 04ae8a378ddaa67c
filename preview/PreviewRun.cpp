#include "preview/PreviewRun.h"

#include <QCoreApplication>
#include <QStatusBar>

#include "layout/PrintRun.h"
#include "layout/QuickRep.h"
#include "preview/MakingPagesNote.h"
#include "preview/PreviewWindow.h"
#include "print/Display.h"
#include "text/Error.h"

namespace bp {

void previewReport(QuickRep& report) {
    QCoreApplication::processEvents();
    if (report.running()) return;
    if (!hasDisplay()) throw Error(kNoDisplayMessage);

    PreviewWindow window(report);
    window.showMaximizedOnScreen();
    MakingPagesNote making(*window.statusBar(), report);
    const RowHook untilClosed = [&window, &making] {
        making.beforeRow(int(window.pages().size()));
        QCoreApplication::processEvents();
        return !window.isClosed();
    };
    const PrintRunResult run = runPrint(report, window, untilClosed);
    making.finish();
    if (run.stopped || window.isClosed()) return;
    window.setAllPagesMade();
    window.waitUntilClosed();
}

}  // namespace bp
