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
#include "print/PrintedOrder.h"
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
        delivery.copies = choices_.copies;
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

// Our PDF of the pages the choices print, in the order and copies they choose; the progress
// window, if any, hears of each page made.
class ChosenPagesPdf : public PageSink {
public:
    explicit ChosenPagesPdf(const PrintChoices& choices, PrintProgress* progress = nullptr)
        : choices_(choices),
          progress_(progress),
          streamed_(choices.copies <= 1 && choices.order == PageOrder::FirstPageFirst) {}

    void describeDocument(const DocumentFacts& facts) override { pdf_.describeDocument(facts); }
    void beginDocument() override { pdf_.beginDocument(); }
    void addPage(Page page) override {
        const bool kept = choices_.printsPage(page.number);
        lastPageMade_ = page.number;
        if (progress_)
            progress_->pageDone(kept ? PrintProgress::PageFate::Printed : PrintProgress::PageFate::Skipped);
        if (!kept) return;
        ++pagesKept_;
        if (streamed_) {
            pdf_.addPage(std::move(page));
        } else {
            heldBack_.push_back(std::move(page));
        }
    }
    // Pages after the last chosen one need not be made.
    bool wantsMorePages() const { return choices_.printsPageAfter(lastPageMade_); }
    void endDocument() override {
        for (const int index : printedPageOrder(int(heldBack_.size()), choices_)) {
            if (index == kBlankPage) {
                pdf_.addPage(Page{0, heldBack_.front().width, heldBack_.front().height, {}});
            } else {
                pdf_.addPage(heldBack_[std::size_t(index)]);
            }
        }
        heldBack_.clear();
        pdf_.endDocument();
    }

    int pagesKept() const { return pagesKept_; }
    const QByteArray& bytes() const { return pdf_.bytes(); }

private:
    const PrintChoices& choices_;
    PrintProgress* progress_;
    const bool streamed_;  // one copy in the order made: no page need wait
    PdfBytesOutput pdf_;
    std::vector<Page> heldBack_;  // kept until the last has come
    int lastPageMade_ = 0;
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

PrintResult printWithChoices(QuickRep& report, const PrintChoices& choices, int pagesToPrint) {
    const std::optional<PrintChoices> checked = withCheckedQueue(choices);
    if (!checked) return {};
    Destination destination(*checked);
    PrintProgress progress(report, pagesToPrint);
    ChosenPagesPdf document(destination.choices(), &progress);
    const RowHook untilCancelled = progress.rowHook();
    // The run ends once the last chosen page is made: an early range needs no more layout.
    const RowHook rowHook = [&] { return document.wantsMorePages() && untilCancelled(); };
    const PrintRunResult run = runPrint(report, document, rowHook, AfterPrint::Raise);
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
    PrintProgress progress(destination.choices().pagesPrinted(int(pages.size())));
    ChosenPagesPdf document(destination.choices(), &progress);
    document.describeDocument({jobTitle, {}});
    document.beginDocument();
    for (const Page& page : pages) {
        if (progress.cancelRequested() || !document.wantsMorePages()) break;
        document.addPage(page);
    }
    document.endDocument();
    requireNotCancelled(progress);
    const PrintDelivery delivery = destination.send(jobTitle, document.bytes(), document.pagesKept(),
                                                    [&progress] { return progress.cancelRequested(); });
    progress.finish();
    return {PrintOutcome::Sent, {}, delivery};
}

void printOnDefaultPrinter(QuickRep& report) {
    if (printWithChoices(report, PrintChoices{}).outcome == PrintOutcome::NoPrinter) {
        std::fputs(kNothingPrintedLine, stderr);
        std::fflush(stderr);
    }
}

}  // namespace bp
