// A stop that arrives while the workers' replies are still unread: only a reply to a job the
// worker was given is an outcome. Workers that have just started have been given nothing, so
// their start-up word (and anything else they say) must not be taken for a job's end.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <vector>

#include "export/WorkerPool.h"
#include "export/WorkerProtocol.h"

namespace bp::exporter {
namespace {

struct UnaskedReplyCase {
    const char* name;
    std::vector<WorkerReply> said;  // before the worker is ended
};
void PrintTo(const UnaskedReplyCase& c, std::ostream* os) { *os << c.name; }

sigset_t justTerm() {
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    return term;
}

// The worker says its piece whole (SIGTERM is held from before the fork), then waits for the
// batch's SIGTERM.
[[noreturn]] void sayThenWait(const std::vector<WorkerReply>& said, int replyFd) {
    ::signal(SIGTERM, SIG_DFL);
    for (const WorkerReply& reply : said) sendReply(replyFd, reply);
    const sigset_t term = justTerm();
    ::sigprocmask(SIG_UNBLOCK, &term, nullptr);
    for (;;) ::pause();
}

// Workers forked meanwhile start with SIGTERM held.
class TermHeld {
public:
    TermHeld() {
        const sigset_t term = justTerm();
        ::pthread_sigmask(SIG_BLOCK, &term, &previous_);
    }
    ~TermHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    TermHeld(const TermHeld&) = delete;
    TermHeld& operator=(const TermHeld&) = delete;

private:
    sigset_t previous_{};
};

std::unique_ptr<WorkerPool> poolSaying(const std::vector<WorkerReply>& said) {
    WorkerHooks hooks;
    hooks.workerMain = [said](int, int, int replyFd) { sayThenWait(said, replyFd); };
    const TermHeld held;
    return std::make_unique<WorkerPool>(2, hooks, std::chrono::milliseconds(0));
}

class WorkerPoolStopTest : public testing::TestWithParam<UnaskedReplyCase> {};

TEST_P(WorkerPoolStopTest, RepliesToJobsNotGivenAreNoOutcomes) {
    const std::unique_ptr<WorkerPool> pool = poolSaying(GetParam().said);
    int stop[2];
    ASSERT_EQ(::pipe(stop), 0);
    const char byte = 1;
    ASSERT_EQ(::write(stop[1], &byte, 1), 1);

    std::vector<std::size_t> outcomes;
    const bool finished = pool->run(
        4, stop[0],
        [&](std::size_t job, const WorkerReply&, WorkerPool::OutcomeFrom) { outcomes.push_back(job); });

    EXPECT_FALSE(finished);
    EXPECT_EQ(outcomes, std::vector<std::size_t>{});
    ::close(stop[0]);
    ::close(stop[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkerPoolStopTest,
    testing::Values(UnaskedReplyCase{"ReadyWord", {{kWorkerReady, true, 0, {}, false}}},
                    UnaskedReplyCase{"ReadyThenAJobNeverGiven",
                                     {{kWorkerReady, true, 0, {}, false}, {3, true, 2, {}, false}}},
                    UnaskedReplyCase{"HeldJobNeverGiven", {{1, true, 2, {}, true}, {1, true, 2, {}, false}}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace bp::exporter
