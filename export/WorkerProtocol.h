#pragma once
// What the batch process and its worker processes say to each other over pipes. The parent
// sends job numbers; a worker answers each with its outcome. A worker first announces that it
// is ready (or why it cannot start), so a fault at start-up is told apart from a job that
// kills its worker. A job rendered into the worker's open group is first answered as held, which
// asks for the next job; its outcome follows when the group is closed.
#include <cstdint>
#include <optional>
#include <string>

namespace bp::exporter {

inline constexpr std::uint32_t kWorkerReady = 0xffffffffu;

struct WorkerReply {
    std::uint32_t job = 0;  // or kWorkerReady
    bool ok = false;
    std::int32_t pages = 0;
    std::string message;  // UTF-8
    bool held = false;    // rendered, not yet in place: no outcome yet
};

// Both return false when the pipe is closed or broken.
bool sendJob(int fd, std::uint32_t job);
bool sendReply(int fd, const WorkerReply& reply);

// Empty at the end of the pipe (the other side ended) or on a broken message.
std::optional<std::uint32_t> receiveJob(int fd);
std::optional<WorkerReply> receiveReply(int fd);

}  // namespace bp::exporter
