#pragma once
// Worker processes for a batch. Qt's font and PDF machinery is not made for many threads, and
// one job that crashes must not take the batch with it: each worker is a process of its own,
// forked before the parent touches Qt, fed one job number at a time over a pipe.
//
// A worker that dies takes only the job it was on: that job is reported failed with how the
// worker ended, the worker's slot is cleared and a new worker takes its place. The jobs it held
// rendered but not yet in place are handed out again, once. A worker silent on one job for
// longer than the job time limit is killed, and that job fails saying so. A worker that cannot
// start is not replaced; when none is left, the remaining jobs fail with its reason.
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "export/WorkerProtocol.h"

namespace bp::exporter {

struct WorkerHooks {
    // Runs in the new process and never returns; serves requestFd / replyFd.
    std::function<void(int slot, int requestFd, int replyFd)> workerMain;
    // In the parent, after the worker of a slot has ended abnormally.
    std::function<void(int slot)> afterLoss;
};

class WorkerPool {
public:
    // Forks the workers. The parent must not run any thread of its own.
    WorkerPool(int workers, WorkerHooks hooks, std::chrono::milliseconds jobTimeLimit);
    // Ends every worker still running and waits for it.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Who reached an outcome: the worker, which also recorded it (its manifest line), or the
    // pool, for a job whose worker died or that no worker could take, which nobody recorded.
    enum class OutcomeFrom { Worker, Pool };
    using OnOutcome = std::function<void(std::size_t job, const WorkerReply& reply, OutcomeFrom from)>;
    // Hands out jobs 0..jobCount-1 and reports each outcome as it arrives. Returns false when
    // stopFd became readable (an interrupt): the workers are ended, the outcomes they had already
    // reached are reported, and the jobs cut off or never handed out are not.
    bool run(std::size_t jobCount, int stopFd, const OnOutcome& onOutcome);

private:
    struct Worker {
        pid_t pid = -1;
        int requestFd = -1;
        int replyFd = -1;
        bool ready = false;
        std::optional<std::size_t> job;
        std::chrono::steady_clock::time_point lastHeard;  // or the job given, or started
        std::vector<std::size_t> held;                    // rendered, waiting for the worker's group to close
    };

    void spawn(int slot);
    // Whether the job is the worker's current one or one it holds rendered.
    static bool gave(const Worker& worker, std::uint32_t job);
    void closeFds(Worker& worker);
    void stopAll(int signal);
    void stopForInterrupt(const OnOutcome& onOutcome);
    std::string reapAndDescribe(Worker& worker);
    bool handleReply(int slot, const WorkerReply& reply, const OnOutcome& onOutcome);
    void handleLoss(int slot, const OnOutcome& onOutcome, const std::string& why = {});
    bool giveNextJob(int slot);
    bool jobsLeft() const { return !again_.empty() || nextJob_ < jobCount_; }
    // Working: on a job, starting, or putting its group in place.
    static bool busy(const Worker& worker) {
        return worker.pid > 0 && (worker.job || !worker.ready || !worker.held.empty());
    }
    // Milliseconds until the first busy worker overruns the limit; -1 for none.
    int msUntilOverrun() const;
    void killOverrunning(const OnOutcome& onOutcome);

    WorkerHooks hooks_;
    std::chrono::milliseconds jobTimeLimit_;
    std::vector<Worker> workers_;
    std::deque<std::size_t> again_;  // held by a worker that died: handed out again
    std::vector<bool> handedAgain_;
    std::size_t nextJob_ = 0;
    std::size_t jobCount_ = 0;
    std::string startupFailure_;
};

}  // namespace bp::exporter
