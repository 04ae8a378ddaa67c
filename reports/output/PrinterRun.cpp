#include "reports/output/PrinterRun.h"

#include <QPageLayout>
#include <QPrinter>

#include "reports/engine/QuickRep.h"
#include "reports/output/CupsQueue.h"
#include "reports/output/PrintProgress.h"
#include "reports/output/PrinterSink.h"
#include "text/Error.h"
#include "text/Gbk.h"

namespace bp {

void applyReportPrinterSettings(QPrinter& printer) {
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    // Full-page mode first: only there may the margins go below the printer's hardware margins.
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setCopyCount(1);
    printer.setDuplex(QPrinter::DuplexNone);
    printer.setPrintRange(QPrinter::AllPages);
    printer.setPaperSource(QPrinter::Auto);
}

PrintRunResult printOn(QuickRep& report, QPrinter& printer) {
    printer.setDocName(gbkToUnicode(report.report().name));
    PrinterSink sink(printer);
    PrintProgress progress(report);
    const PrintRunResult result = runPrint(report, sink, progress.rowHook(), true);
    progress.finish();
    if (sink.jobRefusal()) throw Error(*sink.jobRefusal());
    return result;
}

void printOnDefaultPrinter(QuickRep& report) {
    const std::optional<PrinterQueue> queue = defaultPrinterQueue();
    if (!queue) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(queue->qtPrinterName());
    if (printer.outputFormat() != QPrinter::NativeFormat || !printer.isValid())
        throw Error("The printer " + unicodeToGbk(queue->qtPrinterName()) + " is not available");
    applyReportPrinterSettings(printer);
    printOn(report, printer);
}

}  // namespace bp
