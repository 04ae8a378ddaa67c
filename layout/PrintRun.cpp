#include "layout/PrintRun.h"

#include <optional>
#include <set>

#include "layout/BandLayout.h"
#include "layout/MemoryTable.h"
#include "layout/QuickRep.h"

namespace bp {

namespace {

// Marks the report as running for the length of the run, on every path.
class RunningGuard {
public:
    explicit RunningGuard(QuickRep& report) : report_(report), previous_(report.running()) {
        report_.setRunning(true);
    }
    ~RunningGuard() { report_.setRunning(previous_); }
    RunningGuard(const RunningGuard&) = delete;
    RunningGuard& operator=(const RunningGuard&) = delete;

private:
    QuickRep& report_;
    bool previous_;
};

// A sub-detail with no rows prints once with its data texts empty.
enum class BandRow { Current, Blank };
// The last page may leave out its footer.
enum class PageEnd { More, Last };

// Lays the bands out page by page; each finished page goes to the sink at once.
class Layout {
public:
    Layout(ReportTemplate& report, PageSink& sink, const RowHook& rowHook)
        : report_(report), page_(report.page), sink_(sink), rowHook_(rowHook) {}

    void run();
    // After an error: hands over the page in progress as it stands.
    void handOverPageInProgress();

    int pageCount() const { return pageCount_; }
    bool stopped() const { return stopped_; }

private:
    void runSubDetail(Band& subDetail);
    bool rowMayPrint();
    void printBand(Band& band, BandRow row = BandRow::Current);
    bool raiseBeforePrint(Band& band);
    int roomNeeded(const Band& band) const;
    void makeRoom(int needed);
    void startPage();
    void finishPage(PageEnd end);
    void printBandsOfKind(BandKind kind);
    void place(const Band& band, BandRow row = BandRow::Current);

    Band* findNamed(const std::string& name) const { return name.empty() ? nullptr : report_.findBand(name); }
    double pageBodyBottom() const { return page_.height - page_.bottomMargin - footerReserve_; }

    ReportTemplate& report_;
    const PageSettings& page_;
    PageSink& sink_;
    const RowHook& rowHook_;
    std::optional<Page> current_;
    int pageCount_ = 0;
    int placements_ = 0;
    double y_ = 0;
    int footerReserve_ = 0;
    bool stopped_ = false;
};

void Layout::run() {
    for (const Band& band : report_.bands) {
        if (band.kind == BandKind::PageFooter) footerReserve_ += band.height;
    }
    for (Band& band : report_.bands) {
        if (band.kind == BandKind::Title) printBand(band);
    }
    for (Band& band : report_.bands) {
        if (stopped_) break;
        if (band.kind == BandKind::SubDetail) runSubDetail(band);
    }
    // A report whose bands all stayed away still has its one page.
    if (!current_ && !stopped_) startPage();
    if (current_) finishPage(PageEnd::Last);
}

void Layout::runSubDetail(Band& subDetail) {
    // Held for the pass, so a handler that frees the table cannot pull it away mid-row.
    const std::shared_ptr<MemoryTable> table = subDetail.dataSet.lock();
    const bool hasRows = table && table->isOpen() && table->rowCount() > 0;
    if (!hasRows && !subDetail.printIfEmpty) return;
    // The cursor sits on the first row before the header prints: a page started by the header
    // sees the rows as still to come.
    if (hasRows) table->first();
    if (Band* header = findNamed(subDetail.headerBand)) printBand(*header);
    if (!hasRows) {
        if (rowMayPrint()) printBand(subDetail, BandRow::Blank);
        return;
    }
    // The cursor stays on a row until it has printed, so a page break before it still sees it;
    // after the last row it moves past the end.
    for (; !table->eof(); table->next()) {
        if (!rowMayPrint()) return;
        printBand(subDetail);
    }
}

bool Layout::rowMayPrint() {
    if (rowHook_ && !rowHook_()) stopped_ = true;
    return !stopped_;
}

void Layout::printBand(Band& band, BandRow row) {
    if (!raiseBeforePrint(band)) return;
    makeRoom(roomNeeded(band));
    place(band, row);
}

bool Layout::raiseBeforePrint(Band& band) {
    bool printBand = true;
    if (band.beforePrint) band.beforePrint(band, printBand);
    return printBand;
}

int Layout::roomNeeded(const Band& band) const {
    int needed = band.height;
    std::set<const Band*> seen{&band};  // a chain of links that loops counts each band once
    for (const Band* link = findNamed(band.linkBand); link && seen.insert(link).second;
         link = findNamed(link->linkBand)) {
        needed += link->height;
    }
    return needed;
}

void Layout::makeRoom(int needed) {
    if (!current_) startPage();
    const int pageBody = page_.height - page_.topMargin - page_.bottomMargin;
    // A band that would not fit even on an empty page prints where it is.
    if (pageBodyBottom() - y_ < needed && needed <= pageBody) startPage();
}

void Layout::startPage() {
    if (current_) finishPage(PageEnd::More);
    ++pageCount_;
    current_.emplace();
    current_->number = pageCount_;
    current_->width = page_.width;
    current_->height = page_.height;
    y_ = page_.topMargin;
    if (pageCount_ > 1 || page_.firstPageHeader) printBandsOfKind(BandKind::PageHeader);
    if (pageCount_ > 1) printBandsOfKind(BandKind::ColumnHeader);
}

void Layout::finishPage(PageEnd end) {
    if (end == PageEnd::More || page_.lastPageFooter) {
        y_ = pageBodyBottom();
        printBandsOfKind(BandKind::PageFooter);
    }
    Page finished = std::move(*current_);
    current_.reset();
    sink_.addPage(std::move(finished));
}

// Page headers, column headers and footers print where the page puts them, without a space check.
void Layout::printBandsOfKind(BandKind kind) {
    for (Band& band : report_.bands) {
        if (band.kind == kind && raiseBeforePrint(band)) place(band);
    }
}

void Layout::place(const Band& band, BandRow row) {
    const BandPlacement at{static_cast<double>(page_.leftMargin),
                           y_,
                           static_cast<double>(page_.width - page_.leftMargin - page_.rightMargin),
                           QRectF(0, 0, page_.width, page_.height),
                           pageCount_,
                           row == BandRow::Blank,
                           ++placements_};
    layOutBand(band, at, current_->ops);
    y_ += band.height;
}

void Layout::handOverPageInProgress() {
    if (!current_) return;
    Page unfinished = std::move(*current_);
    current_.reset();
    sink_.addPage(std::move(unfinished));
}

// Clean-up after an error must not replace the error that caused it.
template <typename Action>
void ignoringErrors(Action action) {
    try {
        action();
    } catch (...) {
    }
}

}  // namespace

PrintRunResult runPrint(QuickRep& report, PageSink& sink, const RowHook& rowHook, AfterPrint afterPrint) {
    RunningGuard running(report);
    PrintRunResult result;
    bool printReport = true;
    report.QuickRepBeforePrint(printReport);
    if (!printReport) {
        result.printReportCleared = true;
        return result;
    }

    sink.describeDocument({report.jobTitle(), report.report().language});
    sink.beginDocument();
    Layout layout(report.report(), sink, rowHook);
    try {
        layout.run();
    } catch (...) {
        ignoringErrors([&] { layout.handOverPageInProgress(); });
        ignoringErrors([&] { sink.endDocument(); });
        if (afterPrint == AfterPrint::Raise) ignoringErrors([&] { report.QuickRepAfterPrint(); });
        throw;
    }
    sink.endDocument();
    if (afterPrint == AfterPrint::Raise) report.QuickRepAfterPrint();
    result.pageCount = layout.pageCount();
    result.stopped = layout.stopped();
    return result;
}

}  // namespace bp
