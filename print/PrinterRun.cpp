#include "print/PrinterRun.h"

#include <QPageLayout>
#include <QPrinter>
#include <cstdio>
#include <memory>
#include <optional>

#include "layout/QuickRep.h"
#include "print/CupsJob.h"
#include "print/CupsQueue.h"
#include "print/PrintProgress.h"
#include "render/PdfBytes.h"
#include "text/Error.h"
#include "text/Gbk.h"

namespace bp {
namespace {

// The job completes without a printer, and the host's log says why nothing came out.
constexpr const char* kNothingPrintedLine = "No printer is installed: nothing was printed\n";

void requireNotCancelled(const PrintProgress& progress) {
    if (progress.cancelled()) throw Error(kPrintingCancelledMessage);
}

// The choices with their queue checked, the CUPS default destination filled in; nothing when
// they name no queue and the server has no default.
std::optional<PrintChoices> withCheckedQueue(const PrintChoices& choices) {
    if (!choices.file.isEmpty()) return choices;
    if (!choices.printer.isEmpty()) {
        checkPrinterQueue(choices.printer);
        return choices;
    }
    const std::optional<PrinterQueue> queue = defaultPrinterQueue();
    if (!queue) return std::nullopt;
    PrintChoices onDefault = choices;
    onDefault.printer = queue->qtPrinterName();
    return onDefault;
}

// Where the document goes: the queue, over a connection opened before the document is made (so
// a server that goes away meanwhile is named as lost), or the chosen file.
class Destination {
public:
    explicit Destination(PrintChoices choices) : choices_(std::move(choices)) {
        if (choices_.file.isEmpty()) job_ = std::make_unique<CupsJob>();
    }

    const PrintChoices& choices() const { return choices_; }

    PrintDelivery send(const std::string& jobTitle, const QByteArray& pdf, int pageCount,
                       const StopRequest& stopRequested) {
        // A document of no page would leave the operator waiting at the printer for nothing.
        if (pageCount == 0) throw Error(kNoPageChosenMessage);
        PrintDelivery delivery;
        delivery.pages = pageCount;
        if (!job_) {
            writePdfFile(choices_.file, pdf);
            delivery.file = choices_.file;
            return delivery;
        }
        delivery.printer = choices_.printer;
        delivery.jobId = job_->submit(choices_.printer, gbkToUnicode(jobTitle).toStdString(), choices_,
                                      std::string_view(pdf.constData(), pdf.size()), stopRequested);
        return delivery;
    }

private:
    PrintChoices choices_;
    std::unique_ptr<CupsJob> job_;
};

// Our PDF of the pages the choices print, in the order they choose; the progress window, if
// any, hears of each page the run starts.
class ChosenPagesPdf : public PageSink {
public:
    explicit ChosenPagesPdf(const PrintChoices& choices, PrintProgress* progress = nullptr)
        : choices_(choices), progress_(progress) {}

    void describeDocument(const DocumentFacts& facts) override { pdf_.describeDocument(facts); }
    void beginDocument() override { pdf_.beginDocument(); }
    void addPage(Page page) override {
        // The page handed over is done: the next one is being laid out.
        if (progress_) progress_->pageStarted(page.number + 1);
        if (!choices_.printsPage(page.number)) return;
        ++pagesKept_;
        if (choices_.order == PageOrder::LastPageFirst) {
            heldBack_.push_back(std::move(page));
        } else {
            pdf_.addPage(std::move(page));
        }
    }
    void endDocument() override {
        for (auto page = heldBack_.rbegin(); page != heldBack_.rend(); ++page) pdf_.addPage(std::move(*page));
        heldBack_.clear();
        pdf_.endDocument();
    }

    int pagesKept() const { return pagesKept_; }
    const QByteArray& bytes() const { return pdf_.bytes(); }

private:
    const PrintChoices& choices_;
    PrintProgress* progress_;
    PdfBytesOutput pdf_;
    std::vector<Page> heldBack_;  // last page first: kept until the last has come
    int pagesKept_ = 0;
};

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

PrintResult printWithChoices(QuickRep& report, const PrintChoices& choices) {
    const std::optional<PrintChoices> checked = withCheckedQueue(choices);
    if (!checked) return {};
    Destination destination(*checked);
    PrintProgress progress(report);
    ChosenPagesPdf document(destination.choices(), &progress);
    const PrintRunResult run = runPrint(report, document, progress.rowHook(), AfterPrint::Raise);
    requireNotCancelled(progress);
    const PrintDelivery delivery = destination.send(report.jobTitle(), document.bytes(), document.pagesKept(),
                                                    [&progress] { return progress.cancelRequested(); });
    progress.finish();
    return {PrintOutcome::Sent, run, delivery};
}

PrintResult printPages(const std::vector<Page>& pages, const std::string& jobTitle,
                       const PrintChoices& choices) {
    const std::optional<PrintChoices> checked = withCheckedQueue(choices);
    if (!checked) return {};
    Destination destination(*checked);
    ChosenPagesPdf document(destination.choices());
    document.describeDocument({jobTitle, {}});
    document.beginDocument();
    for (const Page& page : pages) document.addPage(page);
    document.endDocument();
    return {PrintOutcome::Sent, {}, destination.send(jobTitle, document.bytes(), document.pagesKept(), {})};
}

void printOnDefaultPrinter(QuickRep& report) {
    if (printWithChoices(report, PrintChoices{}).outcome == PrintOutcome::NoPrinter) {
        std::fputs(kNothingPrintedLine, stderr);
        std::fflush(stderr);
    }
}

}  // namespace bp
