/*
 * Sends either a fresh run of a report or pages already made to a CUPS queue. printerFor finds and
 * configures the printer before anything is painted, so a missing default queue is noticed before
 * the report runs. A run passes through TitledPrinterSink, which adds the job title and the
 * progress display to the plain printer sink; ready pages go to that sink directly. In both cases
 * a refused job is looked for after the document has ended and thrown as an Error.
 */
#include "reports/output/PrinterRun.h"

#include <QPrinter>
#include <memory>
#include <optional>

#include "reports/engine/QuickRep.h"
#include "reports/output/CupsQueue.h"
#include "reports/output/PrintProgress.h"
#include "reports/output/PrinterSink.h"
#include "text/Error.h"
#include "text/Gbk.h"

namespace bp {
namespace {

// The job title is known only once BeforePrint has filled the report, which is before the
// document begins.
class TitledPrinterSink : public PageSink {
public:
    // Report, printer and progress are held by reference and must outlive this sink.
    TitledPrinterSink(QuickRep& report, QPrinter& printer, const QPageRanges& pages,
                      PrintProgress& progress)
        : report_(report), printer_(printer), sink_(printer, pages), progress_(progress) {}
    void beginDocument() override {
        // The title has to be on the printer before the document begins, or the job would not
        // carry it.
        printer_.setDocName(gbkToUnicode(report_.jobTitle()));
        sink_.beginDocument();
    }
    void addPage(Page page) override {
        // Page numbers count from 0 here and from 1 in the progress display. The number is read
        // before the page is moved away.
        progress_.pageStarted(page.number + 1);
        sink_.addPage(std::move(page));
    }
    void endDocument() override { sink_.endDocument(); }
    const PrinterSink& printerSink() const { return sink_; }

private:
    QuickRep& report_;
    QPrinter& printer_;
    PrinterSink sink_;
    PrintProgress& progress_;
};

// The printer for the choices, or nothing when they name no queue and CUPS has no default.
std::unique_ptr<QPrinter> printerFor(const PrintChoices& choices) {
    QString name = choices.printerName;
    if (name.isEmpty()) {
        const std::optional<PrinterQueue> queue = defaultPrinterQueue();
        if (!queue) return nullptr;
        name = queue->qtPrinterName();
    } else {
        checkPrinterQueue(name);
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPrinterName(name);
    // Setting a name does not prove that the queue can be used, so the printer must also be valid
    // and still print natively rather than to a PDF file.
    if (printer->outputFormat() != QPrinter::NativeFormat || !printer->isValid())
        throw Error("The printer " + unicodeToGbk(name) + " is not available");
    applyPrintChoices(choices, *printer);
    return printer;
}

}  // namespace

// Default choices are the report's own settings, so the set-up dialog starts from what a plain
// print uses.
void applyReportPrinterSettings(QPrinter& printer) { applyPrintChoices(PrintChoices{}, printer); }

PrintRunResult printOn(QuickRep& report, QPrinter& printer, const QPageRanges& pages) {
    // Declared before the sink, which refers to it, and so destroyed after it.
    PrintProgress progress(report);
    TitledPrinterSink sink(report, printer, pages, progress);
    const PrintRunResult result = runPrint(report, sink, progress.rowHook(), true);
    // The progress display is finished before a refusal is thrown.
    progress.finish();
    if (sink.printerSink().jobRefusal()) throw Error(*sink.printerSink().jobRefusal());
    return result;
}

PrintOutcome printWithChoices(QuickRep& report, const PrintChoices& choices) {
    const std::unique_ptr<QPrinter> printer = printerFor(choices);
    // Returning before printOn means that no report event has been raised.
    if (!printer) return PrintOutcome::NoPrinter;
    printOn(report, *printer, choices.pages);
    return PrintOutcome::Sent;
}

PrintOutcome printPages(const std::vector<Page>& pages, const std::string& jobTitle,
                        const PrintChoices& choices) {
    const std::unique_ptr<QPrinter> printer = printerFor(choices);
    if (!printer) return PrintOutcome::NoPrinter;
    // No run fills a report here, so the title comes from the caller and is set directly.
    printer->setDocName(gbkToUnicode(jobTitle));
    PrinterSink sink(*printer, choices.pages);
    sink.beginDocument();
    for (const Page& page : pages) sink.addPage(page);
    sink.endDocument();
    if (sink.jobRefusal()) throw Error(*sink.jobRefusal());
    return PrintOutcome::Sent;
}

// Empty choices name no queue, which makes printerFor ask for the default one.
void printOnDefaultPrinter(QuickRep& report) { printWithChoices(report, PrintChoices{}); }

}  // namespace bp
