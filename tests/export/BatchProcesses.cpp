/*
 * Runs an export on its own thread and finds its processes through /proc, so that a test can act
 * on them while they work. batch() picks the export out of this process's children by name,
 * childrenOf() lists the processes under a given parent, and waitFor() polls until the wanted
 * state shows. finish() joins the thread first, and only then hands out the result that thread
 * wrote.
 */
#include "BatchProcesses.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "tests/export/ExportTestSupport.h"

namespace bp::test {
namespace {

struct ProcessEntry {
    pid_t pid;
    pid_t parent;
};

}  // namespace

// Reading a file whose process has gone fails (ESRCH) where a stream would throw.
std::string readProcFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
    close(fd);
    return got < 0 ? std::string{} : text;
}

namespace {

std::vector<ProcessEntry> processes() {
    std::vector<ProcessEntry> entries;
    DIR* proc = opendir("/proc");
    while (const dirent* entry = readdir(proc)) {
        const std::string name = entry->d_name;
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = readProcFile("/proc/" + name + "/stat");
        // The command name stands in parentheses and may itself hold blanks or ')', so the fields
        // are read after the last one: "7 (a) b) S 1" gives state S and parent 1.
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        pid_t parent = 0;
        char state = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2)
            entries.push_back({static_cast<pid_t>(std::stoi(name)), parent});
    }
    closedir(proc);
    return entries;
}

}  // namespace

std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> children;
    for (const ProcessEntry& entry : processes())
        if (entry.parent == parent) children.push_back(entry.pid);
    return children;
}

// result_ is declared before thread_, so it exists before the thread that writes it starts.
RunningExport::RunningExport(std::vector<std::string> arguments)
    : thread_([this, arguments = std::move(arguments)] { result_ = runExport(arguments); }) {}

RunningExport::~RunningExport() {
    if (thread_.joinable()) thread_.join();
}

// To be called once: joining a thread a second time throws.
const ProcessResult& RunningExport::finish() {
    thread_.join();
    return result_;
}

pid_t RunningExport::batch() const {
    // The kernel cuts comm to 15 characters, hence the name without its last letter.
    for (pid_t child : childrenOf(getpid()))
        if (readProcFile("/proc/" + std::to_string(child) + "/comm").rfind("billprint-expor", 0) == 0)
            return child;
    return 0;
}

bool waitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace bp::test
