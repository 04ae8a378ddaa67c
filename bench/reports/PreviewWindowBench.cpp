// The preview window on a long statement (20,000 transactions, hundreds of pages), offscreen: the time
// from opening the window to the first page painted in it, the time a key press waits while
// pages are still being made, and finding a fund code across every page (the first find reads
// the pages' texts; a later one searches what was read). Targets: first page 300 ms, find
// 200 ms.
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QStatusBar>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/common/BenchJobs.h"
#include "bench/common/CpuTime.h"
#include "layout/PrintRun.h"
#include "pdf/PdfWriter.h"
#include "preview/MakingPagesNote.h"
#include "preview/PreviewRun.h"
#include "preview/PreviewWindow.h"
#include "render/PageTextIndex.h"
#include "reports/BillPrintReport.h"
#include "reports/ReportInputs.h"
#include "text/LineSplitter.h"
#include "text/LineStore.h"

namespace {

// A preview job of 5 holdings and 20,000 transactions.
const bp::LineStore& longStatement() {
    static const bp::LineStore lines = bp::LineStore::fromBytes(bench::generatedJob("long00000.txt"));
    return lines;
}

struct PreparedReport {
    bp::WrappingTextBox memoText = bp::makeMemoTextBox();
    std::unique_ptr<bp::BillPrintReport> report;

    PreparedReport() {
        const bp::LineStore& lines = longStatement();
        report = bp::createReport(bp::reportClassFor(lines), memoText);
        bp::setReportInputs(*report, ',', '"', lines);
    }
};

// As Preview does it, but stopping once the first page has been painted in the window.
void BM_PreviewFirstPageShown(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        PreparedReport prepared;
        state.ResumeTiming();
        bp::PreviewWindow window(*prepared.report);
        window.resize(1280, 1000);
        window.show();
        const bp::RowHook untilFirstPage = [&window] {
            QCoreApplication::processEvents();
            return window.pages().empty();
        };
        bp::runPrint(*prepared.report, window, untilFirstPage);
        window.pageView().viewport()->repaint();
        benchmark::DoNotOptimize(window.pages().size());
    }
}
BENCHMARK(BM_PreviewFirstPageShown)->Unit(benchmark::kMillisecond)->Iterations(3);

// The longest a Page Down waits while the run makes pages: time between two turns of the row
// hook, which is where the window answers its keys.
void BM_PreviewKeyWaitWhileMakingPages(benchmark::State& state) {
    for (auto _ : state) {
        PreparedReport prepared;
        bp::PreviewWindow window(*prepared.report);
        window.resize(1280, 1000);
        window.show();
        QElapsedTimer sinceLast;
        qint64 longest = 0;
        const bp::RowHook answeringKeys = [&] {
            if (sinceLast.isValid()) longest = std::max(longest, sinceLast.nsecsElapsed());
            QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
            QCoreApplication::sendEvent(&window, &pageDown);
            QCoreApplication::processEvents();
            sinceLast.restart();
            return window.pages().size() < 100;
        };
        bp::runPrint(*prepared.report, window, answeringKeys);
        state.SetIterationTime(double(longest) / 1e9);
    }
}
BENCHMARK(BM_PreviewKeyWaitWhileMakingPages)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Every page of the statement, made once.
bp::PreviewWindow& windowWithEveryPage() {
    static PreparedReport prepared;
    static bp::PreviewWindow* window = [] {
        auto* made = new bp::PreviewWindow(*prepared.report);
        bp::runPrint(*prepared.report, *made);
        made->setAllPagesMade();
        return made;
    }();
    return *window;
}

// The first find reads every page's texts, then searches them.
void BM_PreviewFirstFindAcrossEveryPage(benchmark::State& state) {
    const std::vector<bp::Page>& pages = windowWithEveryPage().pages();
    state.counters["pages"] = double(pages.size());
    for (auto _ : state) {
        bp::PageTextIndex index;
        for (const bp::Page& page : pages) index.addPage(page);
        benchmark::DoNotOptimize(index.find(QStringLiteral("000001")).size());
    }
}
BENCHMARK(BM_PreviewFirstFindAcrossEveryPage)->Unit(benchmark::kMillisecond);

void BM_PreviewFindAgainAcrossEveryPage(benchmark::State& state) {
    bp::PreviewWindow& window = windowWithEveryPage();
    window.findText(QStringLiteral("000001"));  // reads every page's texts
    for (auto _ : state) {
        window.findText(QStringLiteral("华夏成长"));
        benchmark::DoNotOptimize(window.findResults().count());
    }
    state.counters["matches"] = double(window.findResults().count());
}
BENCHMARK(BM_PreviewFindAgainAcrossEveryPage)->Unit(benchmark::kMillisecond);

// Every thread's time: a shown window hands work to threads of Qt's own.
constexpr bench::CpuClock kEveryThread = bench::CpuClock::Process;

// Every page of the long statement made in the shown window, as Preview makes them, against the
// same pages written as a PDF by the export. Target: cpu_ratio at most 1.5.
void BM_PreviewMakesEveryPageOverExport(benchmark::State& state) {
    double previewMs = 0, exportMs = 0;
    std::size_t pages = 0;
    bp::pdf::ExportResources resources;
    for (auto _ : state) {
        PreparedReport forPreview;
        double start = bench::cpuMs(kEveryThread);
        {
            bp::PreviewWindow window(*forPreview.report);
            window.resize(1280, 1000);
            window.show();
            bp::MakingPagesNote making(*window.statusBar(), *forPreview.report);
            bp::runPrint(*forPreview.report, window, bp::whileShown(window, making));
            pages = window.pages().size();
        }
        previewMs += bench::cpuMs(kEveryThread) - start;

        PreparedReport forExport;
        start = bench::cpuMs(kEveryThread);
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        bp::pdf::PdfWriter writer(pdf, resources, {});
        bp::runPrint(*forExport.report, writer);
        exportMs += bench::cpuMs(kEveryThread) - start;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["preview_ms"] = previewMs / n;
    state.counters["export_ms"] = exportMs / n;
    state.counters["cpu_ratio"] = previewMs / exportMs;
}
BENCHMARK(BM_PreviewMakesEveryPageOverExport)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
