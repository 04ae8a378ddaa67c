/*
 * Runs the planned jobs in a pool of worker processes and turns their replies into counts,
 * progress and an exit code. Each worker slot has its own scratch folder; the parent counts the
 * results in the callback given to pool.run. A failed job is printed and counted, while an
 * exception ends the batch with the some-failed code.
 */
#include "tools/export/ExportBatch.h"

#include <QByteArray>
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "tools/export/ExportWorker.h"
#include "tools/export/ProgressBar.h"
#include "tools/export/ScratchDirs.h"
#include "tools/export/StopSignal.h"
#include "tools/export/WorkerPool.h"

namespace bp::exporter {

int workerCount(const ExportOptions& options, std::size_t jobs) {
    // hardware_concurrency may return 0, hence the floor of 1.
    const int wanted = options.workers > 0
                           ? options.workers
                           : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // Never more workers than jobs: with 8 wanted, 3 jobs get 3 workers, 500 jobs get 8, and no
    // jobs still get 1.
    return static_cast<int>(std::clamp<std::size_t>(jobs, 1, static_cast<std::size_t>(wanted)));
}

int runExportBatch(const ExportOptions& options, const ExportPlan& plan) {
    // Rendering needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    const int workers = workerCount(options, plan.jobs.size());
    int exported = 0;
    int failed = 0;
    double seconds = 0;
    bool finished = false;
    StopSignal stop;
    try {
        // Declared before the pool, so that it is destroyed after it: the hooks use the scratch
        // folders as long as the pool lives.
        ScratchDirs scratch(options.outputDir, workers);
        ProgressBar progress(static_cast<int>(plan.jobs.size()), stderrIsTerminal());
        WorkerHooks hooks;
        hooks.workerMain = [&](int slot, int requestFd, int replyFd) {
            stop.closeInChild();
            runExportWorker(options, plan.jobs, scratch.dir(slot), requestFd, replyFd);
        };
        hooks.afterLoss = [&](int slot) { scratch.clear(slot); };
        WorkerPool pool(workers, hooks);
        finished = pool.run(plan.jobs.size(), stop.fd(), [&](std::size_t job, const WorkerReply& reply) {
            if (reply.ok) {
                ++exported;
            } else {
                ++failed;
                progress.printLine(plan.jobs[job].jobFile + ": " + reply.message);
            }
            progress.advance();
        });
        // Taken here because progress ends with this block.
        seconds = progress.elapsedSeconds();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "billprint-export: %s\n", error.what());
        return kExitSomeFailed;
    }
    if (!finished) {
        std::fprintf(stderr, "billprint-export: interrupted after %d exported, %d failed\n", exported, failed);
        // The exit code depends on the signal that came; the usage text lists 130 for Ctrl-C.
        return kExitSignalBase + stop.received();
    }
    const double rate = seconds > 0 ? exported / seconds : 0;
    std::fprintf(stderr, "exported %d, failed %d, %.2f s, %.1f documents/s\n", exported, failed,
                 seconds, rate);
    return failed > 0 ? kExitSomeFailed : kExitAllExported;
}

}  // namespace bp::exporter
