#include "export/WorkerPool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "text/Error.h"
#include "text/SystemMessage.h"

namespace bp::exporter {
namespace {

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

Error systemError(const std::string& what) { return Error(what + ": " + systemMessage(errno)); }

// How long workers have, after a stop request, to finish the rename under way and end.
constexpr auto kStopGrace = std::chrono::seconds(10);
// poll() takes an int of milliseconds: a day at most, then the limit is looked at again.
constexpr std::int64_t kLongestPollMs = std::int64_t{24} * 3600 * 1000;

// A stopped worker (kill -STOP, a debugger) would hold the signal pending for ever.
void signalEvenIfStopped(pid_t pid, int signal) {
    ::kill(pid, signal);
    ::kill(pid, SIGCONT);
}

// True once fd is readable (a reply or the end), false when the deadline passed first.
bool readableBefore(int fd, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd watched{fd, POLLIN, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return true;  // the read will tell
    }
}

std::string describeEnd(int status) {
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        return "the worker process was killed by signal " + std::to_string(signal) + " (" +
               ::strsignal(signal) + ")";
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        return "the worker process exited with code " + std::to_string(WEXITSTATUS(status));
    return "the worker process ended";
}

}  // namespace

WorkerPool::WorkerPool(int workers, WorkerHooks hooks, std::chrono::milliseconds jobTimeLimit)
    : hooks_(std::move(hooks)), jobTimeLimit_(jobTimeLimit), workers_(static_cast<std::size_t>(workers)) {
    try {
        for (int slot = 0; slot < workers; ++slot) spawn(slot);
    } catch (...) {
        stopAll(SIGTERM);
        throw;
    }
}

WorkerPool::~WorkerPool() { stopAll(SIGTERM); }

void WorkerPool::spawn(int slot) {
    int request[2];
    int reply[2];
    if (::pipe2(request, O_CLOEXEC) != 0) throw systemError("cannot start a worker");
    if (::pipe2(reply, O_CLOEXEC) != 0) {
        ::close(request[0]);
        ::close(request[1]);
        throw systemError("cannot start a worker");
    }
    std::fflush(nullptr);  // nothing buffered may be written twice
    const pid_t pid = ::fork();
    if (pid < 0) {
        for (int fd : {request[0], request[1], reply[0], reply[1]}) ::close(fd);
        throw systemError("cannot start a worker");
    }
    if (pid == 0) {
        ::close(request[1]);
        ::close(reply[0]);
        // Another worker's pipe held open here would hide that worker's end from the parent.
        for (Worker& other : workers_) closeFds(other);
        hooks_.workerMain(slot, request[0], reply[1]);
        ::_exit(1);
    }
    ::close(request[0]);
    ::close(reply[1]);
    // Starting up counts as its first job: a worker that never says it is ready is silent too.
    workers_[static_cast<std::size_t>(slot)] =
        Worker{pid, request[1], reply[0], false, std::nullopt, std::chrono::steady_clock::now(), {}};
}

void WorkerPool::closeFds(Worker& worker) {
    closeFd(worker.requestFd);
    closeFd(worker.replyFd);
}

void WorkerPool::stopAll(int signal) {
    for (Worker& worker : workers_) {
        if (worker.pid <= 0) continue;
        signalEvenIfStopped(worker.pid, signal);
        closeFds(worker);
        int status = 0;
        while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
        }
        worker.pid = -1;
    }
}

void WorkerPool::stopForInterrupt(const OnOutcome& onOutcome) {
    for (Worker& worker : workers_) {
        if (worker.pid <= 0) continue;
        closeFd(worker.requestFd);
        signalEvenIfStopped(worker.pid, SIGTERM);
    }
    // A worker renaming a job's files into place finishes that job and says so before it ends;
    // one that has not ended within the grace time is killed, and its job is not done.
    const auto deadline = std::chrono::steady_clock::now() + kStopGrace;
    for (Worker& worker : workers_) {
        if (worker.pid <= 0) continue;
        for (;;) {
            if (!readableBefore(worker.replyFd, deadline)) {
                ::kill(worker.pid, SIGKILL);
                break;
            }
            const std::optional<WorkerReply> reply = receiveReply(worker.replyFd);
            if (!reply) break;
            // Its start-up word, a group not in place, or a job it was not given: no outcome.
            if (reply->held || !gave(worker, reply->job)) continue;
            std::erase(worker.held, static_cast<std::size_t>(reply->job));
            if (worker.job == reply->job) worker.job.reset();
            onOutcome(reply->job, *reply, OutcomeFrom::Worker);
        }
        reapAndDescribe(worker);
    }
}

bool WorkerPool::gave(const Worker& worker, std::uint32_t job) {
    return worker.job == job || std::find(worker.held.begin(), worker.held.end(), job) != worker.held.end();
}

std::string WorkerPool::reapAndDescribe(Worker& worker) {
    closeFds(worker);
    int status = 0;
    pid_t ended = -1;
    while ((ended = ::waitpid(worker.pid, &status, 0)) < 0 && errno == EINTR) {
    }
    worker.pid = -1;
    return ended < 0 ? std::string("the worker process was lost") : describeEnd(status);
}

bool WorkerPool::giveNextJob(int slot) {
    Worker& worker = workers_[static_cast<std::size_t>(slot)];
    if (!jobsLeft()) {
        closeFd(worker.requestFd);  // the worker closes its group and ends when it reads the end
        return false;
    }
    if (!again_.empty()) {
        worker.job = again_.front();
        again_.pop_front();
    } else {
        worker.job = nextJob_++;
    }
    worker.lastHeard = std::chrono::steady_clock::now();
    sendJob(worker.requestFd,
            static_cast<std::uint32_t>(*worker.job));  // a dead worker shows at its reply pipe
    return true;
}

bool WorkerPool::handleReply(int slot, const WorkerReply& reply, const OnOutcome& onOutcome) {
    Worker& worker = workers_[static_cast<std::size_t>(slot)];
    worker.lastHeard = std::chrono::steady_clock::now();
    if (reply.job == kWorkerReady) {
        if (!reply.ok) {
            startupFailure_ = reply.message;
            return false;  // it exits now; its end shows at the pipe
        }
        worker.ready = true;
        giveNextJob(slot);
        return true;
    }
    const bool current = worker.job == reply.job;
    if (reply.held ? !current : !gave(worker, reply.job)) return false;  // not what it was given
    if (reply.held) {
        worker.held.push_back(reply.job);
    } else {
        std::erase(worker.held, static_cast<std::size_t>(reply.job));
        onOutcome(reply.job, reply, OutcomeFrom::Worker);
    }
    if (current) {
        worker.job.reset();
        giveNextJob(slot);
    }
    return true;
}

void WorkerPool::handleLoss(int slot, const OnOutcome& onOutcome, const std::string& why) {
    Worker& worker = workers_[static_cast<std::size_t>(slot)];
    const bool wasReady = worker.ready;
    const std::optional<std::size_t> job = worker.job;
    const std::vector<std::size_t> held = std::move(worker.held);
    const std::string ended = reapAndDescribe(worker);
    const std::string& how = why.empty() ? ended : why;
    worker = Worker{};
    if (!job && held.empty() && wasReady) return;  // ended after its last job, as asked
    if (hooks_.afterLoss) hooks_.afterLoss(slot);
    if (!wasReady && startupFailure_.empty()) startupFailure_ = how;
    if (job) onOutcome(*job, WorkerReply{static_cast<std::uint32_t>(*job), false, 0, how}, OutcomeFrom::Pool);
    // The rendered jobs it held were not its fault: once more, elsewhere.
    for (const std::size_t lost : held) {
        if (!handedAgain_[lost]) {
            handedAgain_[lost] = true;
            again_.push_back(lost);
        } else {
            onOutcome(lost, WorkerReply{static_cast<std::uint32_t>(lost), false, 0, ended},
                      OutcomeFrom::Pool);
        }
    }
    if (wasReady && jobsLeft()) spawn(slot);
}

int WorkerPool::msUntilOverrun() const {
    if (jobTimeLimit_.count() <= 0) return -1;
    std::optional<std::chrono::steady_clock::time_point> first;
    for (const Worker& worker : workers_)
        if (busy(worker) && (!first || worker.lastHeard < *first)) first = worker.lastHeard;
    if (!first) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*first + jobTimeLimit_ -
                                                                   std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, kLongestPollMs));
}

void WorkerPool::killOverrunning(const OnOutcome& onOutcome) {
    const auto now = std::chrono::steady_clock::now();
    for (std::size_t slot = 0; slot < workers_.size(); ++slot) {
        Worker& worker = workers_[slot];
        if (!busy(worker) || now - worker.lastHeard < jobTimeLimit_) continue;
        signalEvenIfStopped(worker.pid, SIGKILL);
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(jobTimeLimit_).count();
        handleLoss(static_cast<int>(slot), onOutcome,
                   "the worker process was killed: silent for " + std::to_string(seconds) +
                       " s on this job (--job-time-limit)");
    }
}

bool WorkerPool::run(std::size_t jobCount, int stopFd, const OnOutcome& onOutcome) {
    jobCount_ = jobCount;
    nextJob_ = 0;
    again_.clear();
    handedAgain_.assign(jobCount, false);
    std::vector<pollfd> fds;
    std::vector<int> slots;
    for (;;) {
        fds.assign(1, pollfd{stopFd, POLLIN, 0});
        slots.clear();
        for (std::size_t slot = 0; slot < workers_.size(); ++slot) {
            if (workers_[slot].pid <= 0) continue;
            fds.push_back(pollfd{workers_[slot].replyFd, POLLIN, 0});
            slots.push_back(static_cast<int>(slot));
        }
        if (slots.empty()) break;
        const int ready = ::poll(fds.data(), fds.size(), msUntilOverrun());
        if (ready < 0) {
            if (errno == EINTR) continue;
            throw systemError("cannot wait for the workers");
        }
        if (ready == 0) {
            killOverrunning(onOutcome);
            continue;
        }
        if (fds[0].revents != 0) {
            stopForInterrupt(onOutcome);
            return false;
        }
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (fds[i + 1].revents == 0) continue;
            const int slot = slots[i];
            const std::optional<WorkerReply> reply =
                receiveReply(workers_[static_cast<std::size_t>(slot)].replyFd);
            if (!reply || !handleReply(slot, *reply, onOutcome)) handleLoss(slot, onOutcome);
        }
    }
    // No worker left: what nobody took fails with the reason none could start.
    const std::string reason =
        startupFailure_.empty() ? std::string("no worker process could start") : startupFailure_;
    for (; nextJob_ < jobCount_; ++nextJob_) again_.push_back(nextJob_);
    for (const std::size_t job : again_)
        onOutcome(job, WorkerReply{static_cast<std::uint32_t>(job), false, 0, reason}, OutcomeFrom::Pool);
    again_.clear();
    return true;
}

}  // namespace bp::exporter
