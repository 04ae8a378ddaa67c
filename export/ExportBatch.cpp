/*
 * Runs a batch from the parent process: it gives each worker a scratch folder, lets the pool hand
 * out jobs by index, and turns each reply into an Ending. The vector of endings is the one record
 * that the closing counts, the manifest's summary and the exit code draw on. Pool, scratch folders
 * and progress bar live inside the try block and are gone before the summary is written.
 */
#include "export/ExportBatch.h"

#include <QByteArray>
#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <thread>

#include "export/ExportWorker.h"
#include "export/Manifest.h"
#include "export/ProgressBar.h"
#include "export/ScratchDirs.h"
#include "export/StopSignal.h"
#include "export/WorkerPool.h"
#include "text/FileNameText.h"

namespace bp::exporter {
namespace {

// NotDone is the starting value, so a job with no outcome counts as neither exported nor failed.
enum class Ending { NotDone, Exported, Failed };

// "JOBFILE: message": the form of every line on stderr but the summary.
std::string jobLine(const ExportJob& job, const std::string& message) {
    return displayFileName(job.jobFile) + ": " + message;
}

int countOf(const std::vector<Ending>& endings, Ending ending) {
    return static_cast<int>(std::count(endings.begin(), endings.end(), ending));
}

// A job whose worker died, or that no worker could take, still has its manifest line.
void recordUnrecordedFailure(ManifestWriter& manifest, const ExportJob& job, const std::string& message) {
    manifest.append(manifestLine({job.jobFile, {}, std::nullopt, 0, false, message, {}}));
}

void printNotDone(const ExportPlan& plan, const std::vector<Ending>& endings, ProgressBar& progress) {
    for (std::size_t job = 0; job < endings.size(); ++job)
        if (endings[job] == Ending::NotDone) progress.printLine(jobLine(plan.jobs[job], "not done"));
}

// The run's last manifest line; false (said on stderr) when it cannot be written.
bool writeSummary(const ExportOptions& options, const std::vector<Ending>& endings, bool finished) {
    // The batch's own writer is gone by now, so a new one is opened. A failure is caught here
    // because the closing line on stderr must still follow; unless the run was interrupted, the
    // caller turns false into exit code 1.
    try {
        ManifestWriter(options.manifestFile)
            .append(summaryLine({countOf(endings, Ending::Exported), countOf(endings, Ending::Failed),
                                 countOf(endings, Ending::NotDone), !finished, options.printDate,
                                 manifestOptions(options)}));
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "billprint-export: %s\n", error.what());
        return false;
    }
}

}  // namespace

int workerCount(const ExportOptions& options, std::size_t jobs) {
    // hardware_concurrency may answer 0, hence the floor of 1, which also keeps the clamp's bounds
    // in order. With 8 wanted, 3 jobs get 3 workers, 100 get 8, and an empty list still gets 1.
    const int wanted = options.workers > 0
                           ? options.workers
                           : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return static_cast<int>(std::clamp<std::size_t>(jobs, 1, static_cast<std::size_t>(wanted)));
}

int runExportBatch(const ExportOptions& options, const ExportPlan& plan) {
    // Rendering needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    const int workers = workerCount(options, plan.jobs.size());
    std::vector<Ending> endings(plan.jobs.size(), Ending::NotDone);
    double seconds = 0;
    bool finished = false;
    // Outside the try block, as received() is asked after the pool has gone.
    StopSignal stop;
    try {
        ScratchDirs scratch(options.outputDir, workers);
        ProgressBar progress(static_cast<int>(plan.jobs.size()), stderrIsTerminal());
        WorkerHooks hooks;
        // The hooks refer to stop and scratch, which are declared before the pool and so outlive
        // it.
        hooks.workerMain = [&](int slot, int requestFd, int replyFd) {
            stop.closeInChild();
            runExportWorker(options, plan.jobs, scratch.dir(slot), requestFd, replyFd);
        };
        hooks.afterLoss = [&](int slot) { scratch.clear(slot); };
        WorkerPool pool(workers, hooks, std::chrono::seconds(options.jobTimeLimitSeconds));
        std::optional<ManifestWriter> manifest;
        if (!options.manifestFile.empty()) manifest.emplace(options.manifestFile);
        finished = pool.run(plan.jobs.size(), stop.fd(),
                            [&](std::size_t job, const WorkerReply& reply, WorkerPool::OutcomeFrom from) {
                                // Set before anything that can throw, so that the handler below
                                // sees that a job has ended and returns 1, not 2.
                                endings[job] = reply.ok ? Ending::Exported : Ending::Failed;
                                if (!reply.ok) progress.printLine(jobLine(plan.jobs[job], reply.message));
                                // A failure that a worker reports gets its line from
                                // DocumentFinishing::record, in the worker; a line here would
                                // repeat it.
                                if (manifest && from == WorkerPool::OutcomeFrom::Pool)
                                    recordUnrecordedFailure(*manifest, plan.jobs[job], reply.message);
                                progress.advance();
                            });
        // Copied out because the bar ends with this block.
        seconds = progress.elapsedSeconds();
        printNotDone(plan, endings, progress);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "billprint-export: %s\n", error.what());
        // Before any job ended (scratch folders, workers that could not start) the batch never ran.
        return countOf(endings, Ending::NotDone) == static_cast<int>(endings.size()) ? kExitCannotStart
                                                                                     : kExitSomeFailed;
    }
    const int exported = countOf(endings, Ending::Exported);
    const int failed = countOf(endings, Ending::Failed);
    // The summary line still closes the log when the manifest's own summary cannot be written:
    // the rerun list reads it.
    const bool recorded = options.manifestFile.empty() || writeSummary(options, endings, finished);
    if (!finished) {
        std::fprintf(stderr, "interrupted: exported %d, failed %d, not done %d\n", exported, failed,
                     countOf(endings, Ending::NotDone));
        // SIGINT is 2 and gives 130, SIGTERM is 15 and gives 143; failed jobs do not change this
        // code.
        return kExitSignalBase + stop.received();
    }
    // Exported jobs only: 50 in 4 seconds make 12.5, however many failed.
    const double rate = seconds > 0 ? exported / seconds : 0;
    std::fprintf(stderr, "exported %d, failed %d, %.2f s, %.1f documents/s\n", exported, failed, seconds,
                 rate);
    return failed > 0 || !recorded ? kExitSomeFailed : kExitAllExported;
}

}  // namespace bp::exporter
