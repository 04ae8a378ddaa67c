// billprint-export [options] JOBFILE...: renders job files to PDF or PNG in parallel, for
// e-statements and archives. Never deletes a job file.
#include <QGuiApplication>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iostream>
#include <thread>
#include <vector>

#include "text/Error.h"
#include "text/Fonts.h"
#include "text/Gbk.h"
#include "tools/export/ExportOptions.h"
#include "tools/export/ExportPlan.h"
#include "tools/export/JobExporter.h"
#include "tools/export/ProgressBar.h"

namespace {

constexpr int kExitAllExported = 0;
constexpr int kExitSomeFailed = 1;
// Also returned when the options parse but no export plan can be made from them.
constexpr int kExitBadOptions = 2;

// Atomic because all the workers count into the same object without a lock.
struct BatchResult {
    std::atomic<int> exported{0};
    std::atomic<int> failed{0};
};

// Runs every job once and returns when all are done. Workers share no queue, only the index next:
// each fetches and increments it in one atomic step, so no two get the same job, and a slow job
// holds up only its own worker.
void runBatch(const std::vector<bp::exporter::ExportJob>& jobs,
              const bp::exporter::ExportOptions& options, int workers,
              bp::exporter::ProgressBar& progress, BatchResult& result) {
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            const auto outcome = bp::exporter::exportJob(jobs[i], options);
            if (outcome.ok) {
                ++result.exported;
            } else {
                ++result.failed;
                progress.printLine(jobs[i].jobFile + ": " + outcome.message);
            }
            progress.advance();
        }
    };
    // Declared after next and work, which the threads use by reference: the jthread destructors
    // join before those two go away.
    std::vector<std::jthread> threads;
    // Counts from 1 because the calling thread is a worker too: 4 workers mean 3 extra threads,
    // and 1 means none.
    for (int i = 1; i < workers; ++i) threads.emplace_back(work);
    work();
}

// hardware_concurrency may return 0 when the count is unknown, hence the minimum of 1.
int defaultWorkers() { return std::max(1u, std::thread::hardware_concurrency()); }

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto parsed = bp::exporter::parseExportOptions(args);
    if (!parsed.options) {
        std::cerr << "billprint-export: " << parsed.error << "\n" << bp::exporter::exportUsage();
        return kExitBadOptions;
    }
    const auto& options = *parsed.options;
    // Help and version are answered before planning, so they work without a usable set of job
    // files.
    if (options.help) {
        std::cout << bp::exporter::exportUsage();
        return kExitAllExported;
    }
    if (options.version) {
        std::cout << "billprint-export " << BILLPRINT_VERSION << "\n";
        return kExitAllExported;
    }
    const auto plan = bp::exporter::planExports(options);
    if (!plan.error.empty()) {
        std::cerr << "billprint-export: " << plan.error << "\n";
        return kExitBadOptions;
    }

    // Rendering needs no display; Qt sees no argument of ours.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps a reference to this count, so it must outlive app. The platform
    // variable has to be set before app is constructed, and a value chosen by the caller is kept.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    try {
        bp::installFontSubstitutes();
    } catch (const bp::Error& error) {
        std::cerr << "billprint-export: " << bp::gbkToUtf8(error.message()) << "\n";
        return kExitSomeFailed;
    }

    // No more workers than jobs: 8 requested for 3 jobs gives 3. The inner minimum keeps one
    // worker for an empty plan.
    const int workers = std::min<int>(options.workers > 0 ? options.workers : defaultWorkers(),
                                      std::max<std::size_t>(1, plan.jobs.size()));
    BatchResult result;
    double seconds = 0;
    {
        // The block ends the bar's life before the summary is printed, so its last drawing and
        // line break come first. The time is read inside, while the bar still exists.
        bp::exporter::ProgressBar progress(static_cast<int>(plan.jobs.size()),
                                           bp::exporter::stderrIsTerminal());
        runBatch(plan.jobs, options, workers, progress, result);
        seconds = progress.elapsedSeconds();
    }
    const double rate = seconds > 0 ? result.exported / seconds : 0;
    std::fprintf(stderr, "exported %d, failed %d, %.2f s, %.1f documents/s\n",
                 result.exported.load(), result.failed.load(), seconds, rate);
    // One failed job is enough for a non-zero exit code, even though the others were exported.
    return result.failed > 0 ? kExitSomeFailed : kExitAllExported;
}
