// A batch stopped by a signal, or killed, and the batch after it in the same output folder:
// HUP, TERM and INT end it alike (interrupted, nothing of the scratch folders left), and what a
// killed batch left is removed by the next one, never what a live batch is using.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "tests/common/ScratchDir.h"
#include "tests/export/BatchProcesses.h"
#include "tests/export/ExportTestSupport.h"

namespace bp {
namespace {

using test::filesIn;

constexpr int kJobs = 6;
// Well above what one sample statement takes on a loaded machine.
constexpr int kTimeLimitSeconds = 3;

std::vector<std::string> scratchFoldersIn(const std::string& dir) {
    std::vector<std::string> names = filesIn(dir);
    std::erase_if(names, [](const std::string& name) { return name.rfind(".billprint-export-", 0) != 0; });
    return names;
}

// This test process's start time, as the batch names its folders.
std::string ownStartTime() {
    const std::string stat = test::readProcFile("/proc/self/stat");
    std::size_t at = stat.rfind(')') + 1;
    for (int field = 0; field < 20; ++field) at = stat.find(' ', at) + 1;
    return stat.substr(at, stat.find(' ', at) - at);
}

struct StopCase {
    const char* name;
    int signal;
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class LongBatchTest : public test::ExportJobsTest {
protected:
    std::vector<std::string> batch() const {
        std::vector<std::string> arguments = {"-j", "2", "-o", out()};
        const std::string text = test::longStatement(120);
        for (int i = 0; i < kJobs; ++i) arguments.push_back(job("long" + std::to_string(i) + ".txt", text));
        return arguments;
    }
};

class ExportStopTest : public LongBatchTest, public testing::WithParamInterface<StopCase> {};

TEST_P(ExportStopTest, LeavesNoScratchFolderOnceTheNextBatchHasRun) {
    const std::vector<std::string> arguments = batch();
    test::RunningExport running(arguments);
    pid_t pid = 0;
    ASSERT_TRUE(test::waitFor([&] {
        pid = running.batch();
        return pid != 0 && test::childrenOf(pid).size() == 2 && !scratchFoldersIn(out()).empty();
    }));
    kill(pid, GetParam().signal);
    const test::ProcessResult& stopped = running.finish();

    if (GetParam().signal == SIGKILL) {
        EXPECT_EQ(stopped.signal, SIGKILL);
    } else {
        EXPECT_EQ(stopped.exitCode, 128 + GetParam().signal) << stopped.err;
        const std::vector<std::string> lines = test::linesOf(stopped.err);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().rfind("interrupted: ", 0), 0u) << stopped.err;
        EXPECT_EQ(scratchFoldersIn(out()), std::vector<std::string>{});
    }

    const test::ProcessResult next = test::runExport(arguments);
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(scratchFoldersIn(out()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, ExportStopTest,
                         testing::Values(StopCase{"HangUp", SIGHUP}, StopCase{"Terminate", SIGTERM},
                                         StopCase{"Interrupt", SIGINT}, StopCase{"Killed", SIGKILL}),
                         [](const auto& test) { return std::string(test.param.name); });

// A worker stopped with kill -STOP would hold the batch for ever: after Ctrl-C it is ended too,
// its job not done.
TEST_F(LongBatchTest, CtrlCEndsABatchWithAStoppedWorker) {
    test::RunningExport running(batch());
    pid_t pid = 0;
    std::vector<pid_t> workers;
    ASSERT_TRUE(test::waitFor([&] {
        pid = running.batch();
        workers = pid != 0 ? test::childrenOf(pid) : std::vector<pid_t>{};
        return workers.size() == 2;
    }));
    kill(workers[0], SIGSTOP);
    kill(pid, SIGINT);
    const test::ProcessResult& stopped = running.finish();

    EXPECT_EQ(stopped.exitCode, 128 + SIGINT) << stopped.err;
    const std::vector<std::string> lines = test::linesOf(stopped.err);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("interrupted: ", 0), 0u) << stopped.err;
    EXPECT_NE(stopped.err.find(": not done\n"), std::string::npos) << stopped.err;
    EXPECT_EQ(scratchFoldersIn(out()), std::vector<std::string>{});
}

// A worker stopped with kill -STOP in the middle of the batch and silent past --job-time-limit
// is killed: its job fails in one line that says so, the jobs it had finished but not yet put in
// place are made again, and the batch goes on to the end.
class ExportTimeLimitTest : public test::ExportJobsTest {};

TEST_F(ExportTimeLimitTest, AWorkerSilentPastTheLimitFailsOnlyItsJob) {
    constexpr int kShortJobs = 60;
    std::vector<std::string> arguments = {
        "-j", "2", "-o", out(), "--job-time-limit", std::to_string(kTimeLimitSeconds)};
    for (int i = 0; i < kShortJobs; ++i)
        arguments.push_back(job("job" + std::to_string(i) + ".txt", test::sampleJob("statement.txt")));
    test::RunningExport running(arguments);
    std::vector<pid_t> workers;
    // Both workers at work: each has a finished file waiting in its scratch folder.
    ASSERT_TRUE(test::waitFor([&] {
        const pid_t pid = running.batch();
        workers = pid != 0 ? test::childrenOf(pid) : std::vector<pid_t>{};
        const std::vector<std::string> folders =
            test::fileExists(out()) ? scratchFoldersIn(out()) : std::vector<std::string>{};
        return workers.size() == 2 && folders.size() == 2 &&
               std::all_of(folders.begin(), folders.end(),
                           [&](const std::string& folder) { return !filesIn(out() + "/" + folder).empty(); });
    }));
    kill(workers[0], SIGSTOP);
    const test::ProcessResult& result = running.finish();

    EXPECT_EQ(result.exitCode, 1) << result.err;
    const std::vector<std::string> lines = test::linesOf(result.err);
    ASSERT_EQ(lines.size(), 2u) << result.err;
    EXPECT_NE(lines[0].find(": the worker process was killed: silent for " +
                            std::to_string(kTimeLimitSeconds) + " s on this job (--job-time-limit)\n"),
              std::string::npos)
        << lines[0];
    EXPECT_EQ(lines[1].rfind("exported " + std::to_string(kShortJobs - 1) + ", failed 1, ", 0), 0u)
        << lines[1];
    EXPECT_EQ(scratchFoldersIn(out()), std::vector<std::string>{});
}

// A folder named for a process that is alive with that start time is a running batch's; one
// named for a process id with another start time is a dead batch's, whatever runs under that id.
class ExportStaleScratchTest : public test::ExportJobsTest {};

TEST_F(ExportStaleScratchTest, ABatchRemovesOnlyTheScratchFoldersOfDeadBatches) {
    ASSERT_EQ(mkdir(out().c_str(), 0755), 0);
    const std::string pid = std::to_string(getpid());
    const std::string live = ".billprint-export-" + pid + "-" + ownStartTime() + "-0";
    const std::string dead = ".billprint-export-" + pid + "-1-0";
    const std::string foreign = ".billprint-export-notes";
    for (const std::string& name : {live, dead, foreign})
        ASSERT_EQ(mkdir((out() + "/" + name).c_str(), 0700), 0);
    std::ofstream(out() + "/" + dead + "/output-1") << "partial";

    const test::ProcessResult result = test::runExport({"-o", out(), statement()});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(scratchFoldersIn(out()), (std::vector<std::string>{live, foreign}));
}

}  // namespace
}  // namespace bp
