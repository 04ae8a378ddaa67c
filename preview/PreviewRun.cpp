#include "preview/PreviewRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStatusBar>

#include "layout/PrintRun.h"
#include "layout/QuickRep.h"
#include "preview/MakingPagesNote.h"
#include "preview/PreviewWindow.h"
#include "print/Display.h"
#include "text/Error.h"

namespace bp {
namespace {

constexpr qint64 kAnswerEveryMs = 16;

}  // namespace

void previewReport(QuickRep& report) {
    QCoreApplication::processEvents();
    if (report.running()) return;
    if (!hasDisplay()) throw Error(kNoDisplayMessage);

    PreviewWindow window(report);
    window.showMaximizedOnScreen();
    MakingPagesNote making(*window.statusBar(), report);
    const PrintRunResult run = runPrint(report, window, whileShown(window, making));
    making.finish();
    if (run.stopped || window.isClosed()) return;
    window.setAllPagesMade();
    window.waitUntilClosed();
}

RowHook whileShown(const PreviewWindow& window, MakingPagesNote& making) {
    return [&window, &making, sinceEvents = QElapsedTimer()]() mutable {
        making.beforeRow(static_cast<int>(window.pages().size()));
        // Looking for events costs more than a row: once a frame keeps keys and paints prompt.
        if (!sinceEvents.isValid() || sinceEvents.elapsed() >= kAnswerEveryMs) {
            QCoreApplication::processEvents();
            sinceEvents.start();
        }
        return !window.isClosed();
    };
}

}  // namespace bp
