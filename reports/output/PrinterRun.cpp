#include "reports/output/PrinterRun.h"

#include <QPageLayout>
#include <QPrinter>
#include <memory>

#include "reports/engine/QuickRep.h"
#include "reports/output/CupsJob.h"
#include "reports/output/CupsQueue.h"
#include "reports/output/PdfBytes.h"
#include "reports/output/PrintProgress.h"
#include "text/Error.h"
#include "text/Gbk.h"

namespace bp {
namespace {

void requireNotCancelled(const PrintProgress& progress) {
    if (progress.cancelled()) throw Error(kPrintingCancelledMessage);
}

// After the queue was checked: the run, then the document to the queue or file.
PrintRunResult printOnCheckedQueue(QuickRep& report, const PrintChoices& choices) {
    // Opened before the run, so a server that goes away during it is named as lost.
    std::unique_ptr<CupsJob> job;
    if (choices.file.isEmpty()) job = std::make_unique<CupsJob>();

    PrintProgress progress(report);
    PdfBytesOutput document;
    const PrintRunResult run = runPrint(report, document, progress.rowHook(), true);
    requireNotCancelled(progress);
    if (run.pageCount > 0) {
        const QByteArray& pdf = document.bytes();
        if (job) {
            const std::string title = gbkToUnicode(report.report().name).toStdString();
            job->submit(choices.printer, title, choices, std::string_view(pdf.constData(), pdf.size()),
                        [&progress] { return progress.cancelRequested(); });
        } else {
            writePdfFile(choices.file, pdf);
        }
    }
    progress.finish();
    return run;
}

}  // namespace

void applyReportPrinterSettings(QPrinter& printer) {
    const PrintChoices settings;
    printer.setPageSize(QPageSize(settings.paper));
    printer.setPageOrientation(QPageLayout::Portrait);
    // Full-page mode first: only there may the margins go below the printer's hardware margins.
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setCopyCount(settings.copies);
    printer.setDuplex(QPrinter::DuplexNone);
    printer.setPrintRange(QPrinter::AllPages);
    printer.setPaperSource(QPrinter::Auto);
}

PrintRunResult printWithChoices(QuickRep& report, const PrintChoices& choices) {
    if (!choices.file.isEmpty()) return printOnCheckedQueue(report, choices);
    if (choices.printer.isEmpty()) {
        const std::optional<PrinterQueue> queue = defaultPrinterQueue();
        if (!queue) return {};
        PrintChoices onDefault = choices;
        onDefault.printer = queue->qtPrinterName();
        return printOnCheckedQueue(report, onDefault);
    }
    checkPrinterQueue(choices.printer);
    return printOnCheckedQueue(report, choices);
}

void printOnDefaultPrinter(QuickRep& report) { printWithChoices(report, PrintChoices{}); }

}  // namespace bp
