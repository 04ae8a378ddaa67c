#pragma once
// Worker processes for a batch. Qt's font and PDF machinery is not made for many threads, and
// one job that crashes must not take the batch with it: each worker is a process of its own,
// forked before the parent touches Qt, fed one job number at a time over a pipe.
//
// A worker that dies takes only the job it was on: that job is reported failed with how the
// worker ended, the worker's slot is cleared and a new worker takes its place. A worker that
// cannot start is not replaced; when none is left, the remaining jobs fail with its reason.
#include <sys/types.h>

#include <cstddef>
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
    WorkerPool(int workers, WorkerHooks hooks);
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
    };

    void spawn(int slot);
    void closeFds(Worker& worker);
    void stopAll(int signal);
    void stopForInterrupt(const OnOutcome& onOutcome);
    std::string reapAndDescribe(Worker& worker);
    bool handleReply(int slot, const WorkerReply& reply, const OnOutcome& onOutcome);
    void handleLoss(int slot, const OnOutcome& onOutcome);
    bool giveNextJob(int slot);

    WorkerHooks hooks_;
    std::vector<Worker> workers_;
    std::size_t nextJob_ = 0;
    std::size_t jobCount_ = 0;
    std::string startupFailure_;
};

}  // namespace bp::exporter
