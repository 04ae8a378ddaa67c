/*
 * Runs a program by fork and execve with its output on two pipes, and turns what it wrote and how
 * it ended into a ProcessResult. The argument and environment arrays are built before the fork;
 * the parent then drains both pipes under one deadline, kills a child that overruns it, and reaps
 * it. A background run makes the same blocking call on a thread of its own, and finishesSoon()
 * watches either that future or a QProcess.
 */
#include "tests/common/ProcessRun.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstring>

#include "tests/common/TestSupport.h"

extern char** environ;

namespace bp::test {
namespace {

constexpr auto kHangLimit = std::chrono::seconds(120);
constexpr auto kSoon = std::chrono::seconds(10);

// A name in both lists ends up set, because the additions come last. With B=2 inherited and {"B",
// "3"} in set, the inherited entry is left out and B=3 is passed.
std::vector<std::string> environmentFor(const ProcessOptions& options) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable(*entry);
        const std::string name = variable.substr(0, variable.find('='));
        const bool replaced = std::any_of(options.set.begin(), options.set.end(),
                                          [&](const auto& pair) { return pair.first == name; });
        const bool removed =
            std::find(options.unset.begin(), options.unset.end(), name) != options.unset.end();
        if (!replaced && !removed) result.push_back(variable);
    }
    for (const auto& [name, value] : options.set)
        result.push_back(std::string(name).append("=").append(value));
    return result;
}

// The pointers lead into the strings' own buffers, so the vector must stay alive and unchanged
// until execve, which finds the end of the array by the null.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Reads both pipes to their ends; false when the limit passed first.
bool collect(int outFd, int errFd, std::string& out, std::string& err) {
    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open = 2;
    // Both pipes are served in one loop: a child blocked on a full stderr pipe would never end its
    // stdout if that were read first.
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        if (poll(fds, 2, static_cast<int>(left.count())) < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                // poll skips a negative descriptor, so a stream at its end no longer wakes it; the
                // caller still holds the real one and closes it.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    return true;
}

}  // namespace

ProcessOptions withoutDisplay() {
    ProcessOptions options;
    options.unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    return options;
}

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const ProcessOptions& options) {
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = environmentFor(options);
    std::vector<char*> argPointers = pointersTo(argv);
    std::vector<char*> envPointers = pointersTo(envp);

    int outPipe[2];
    int errPipe[2];
    ProcessResult result;
    // Close-on-exec keeps children started meanwhile by other threads from holding a write end
    // open, which would delay the end of the stream. The dup2 copies do not carry the flag.
    if (pipe2(outPipe, O_CLOEXEC) != 0) return result;
    if (pipe2(errPipe, O_CLOEXEC) != 0) return result;
    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        // Dropping them from the bounding set takes effect at execve, where root would otherwise
        // regain both powers.
        if (options.withoutPermissionOverride && (prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0 ||
                                                  prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) != 0))
            _exit(kCannotPrepareChild);
        execve(program.c_str(), argPointers.data(), envPointers.data());
        _exit(127);
    }
    // With the parent's own write ends open, read would never return 0.
    close(outPipe[1]);
    close(errPipe[1]);
    if (pid < 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        return result;
    }
    const bool finished = collect(outPipe[0], errPipe[0], result.out, result.err);
    if (!finished) kill(pid, SIGKILL);
    close(outPipe[0]);
    close(errPipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed at the limit reports signal 9 and exitCode -1, with the output read so far.
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

std::future<ProcessResult> startProcess(std::string program, std::vector<std::string> arguments,
                                        ProcessOptions options) {
    // The future from std::async waits in its destructor, so dropping it blocks until the run has
    // ended.
    return std::async(std::launch::async,
                      [program = std::move(program), arguments = std::move(arguments),
                       options = std::move(options)] { return runProcess(program, arguments, options); });
}

bool finishesSoon(const std::future<ProcessResult>& run) {
    return run.wait_for(kSoon) == std::future_status::ready;
}

bool finishesSoon(QProcess& program) {
    // waitForFinished says false for a program already seen to end.
    return program.waitForFinished(static_cast<int>(std::chrono::milliseconds(kSoon).count())) ||
           program.state() == QProcess::NotRunning;
}

std::string billPrintOrvelProgram() { return binaryPath("BillPrintOrvel"); }

}  // namespace bp::test
