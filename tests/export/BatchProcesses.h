#pragma once
// A batch run on another thread while a test acts on its processes: finds the batch and its
// workers in /proc, waits for what the test needs to see.
#include <sys/types.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/ProcessRun.h"

namespace bp::test {

// A /proc file of a process that may end while it is read: empty then.
std::string readProcFile(const std::string& path);

std::vector<pid_t> childrenOf(pid_t parent);

// Polls until the condition holds, for a generous minute at most; false when it never did.
bool waitFor(const std::function<bool()>& condition);

// Runs the batch on another thread; the test acts on its processes meanwhile.
class RunningExport {
public:
    explicit RunningExport(std::vector<std::string> arguments);
    ~RunningExport();
    RunningExport(const RunningExport&) = delete;
    RunningExport& operator=(const RunningExport&) = delete;

    const ProcessResult& finish();
    // The batch's own process, once it runs (0 before).
    pid_t batch() const;

private:
    ProcessResult result_;
    std::thread thread_;
};

}  // namespace bp::test
