#include "preview/PreviewRun.h"

#include <QCoreApplication>

#include "layout/PrintRun.h"
#include "layout/QuickRep.h"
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
