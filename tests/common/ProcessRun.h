#pragma once
// Runs a program as a user would: exact argument bytes, a chosen environment, stdout and
// stderr captured.
#include <future>
#include <string>
#include <utility>
#include <vector>

class QProcess;

namespace bp::test {

struct ProcessOptions {
    std::vector<std::string> unset;                        // removed from this environment
    std::vector<std::pair<std::string, std::string>> set;  // then added or replaced
    // Root without its power to read and search any file, so file permissions hold for it too.
    bool withoutPermissionOverride = false;
};

// No display at all: the way a print job runs on a server.
ProcessOptions withoutDisplay();

// Exit code of a child that could not be set up as asked (before the program started).
inline constexpr int kCannotPrepareChild = 126;

struct ProcessResult {
    int exitCode = -1;  // -1 when killed by a signal (see signal)
    int signal = 0;
    std::string out;
    std::string err;
};

// The child is killed after a generous limit, so a hang fails the test instead of blocking it.
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const ProcessOptions& options = {});

// runProcess in the background, for a test that works the program's windows meanwhile.
std::future<ProcessResult> startProcess(std::string program, std::vector<std::string> arguments,
                                        ProcessOptions options = {});

// Whether a background run ends within a few seconds (or has ended).
bool finishesSoon(const std::future<ProcessResult>& run);
bool finishesSoon(QProcess& program);

// build/BillPrintOrvel of this build tree.
std::string billPrintOrvelProgram();

}  // namespace bp::test
