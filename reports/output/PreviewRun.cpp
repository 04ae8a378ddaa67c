/*
 * Runs a report into a preview window on this stack frame, then holds the caller until the window
 * is closed.
 */
#include "reports/output/PreviewRun.h"

#include <QCoreApplication>

#include "reports/engine/PrintRun.h"
#include "reports/engine/QuickRep.h"
#include "reports/output/Display.h"
#include "reports/output/PreviewWindow.h"
#include "text/Error.h"

namespace bp {

void previewReport(QuickRep& report) {
    QCoreApplication::processEvents();
    if (report.running()) return;
    if (!hasDisplay()) throw Error(kNoDisplayMessage);

    PreviewWindow window(report);
    window.showMaximizedOnScreen();
    // Keeps the window responsive during the run; once it is closed the hook returns false, which
    // stops the run.
    const RowHook untilClosed = [&window] {
        QCoreApplication::processEvents();
        return !window.isClosed();
    };
    const PrintRunResult run = runPrint(report, window, untilClosed);
    if (run.stopped || window.isClosed()) return;
    window.setAllPagesMade();
    window.waitUntilClosed();
}

}  // namespace bp
