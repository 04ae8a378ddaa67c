/*
 * Carries job numbers and replies over pipes as raw fixed-size records, a reply being a header
 * followed by its message bytes. The stream has no marker to find the next record by, so both
 * sides must read exactly what was written; after a failed receive the pipe cannot be used
 * further.
 */
#include "export/WorkerProtocol.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace bp::exporter {
namespace {

// A failure message is one line; anything longer than this is cut.
constexpr std::uint32_t kMaxMessageBytes = 64 * 1024;
constexpr std::uint32_t kOk = 1;
constexpr std::uint32_t kHeld = 2;

// Sent as it lies in memory: both ends are forks of one program, so layout and byte order agree.
struct ReplyHeader {
    std::uint32_t job;
    std::int32_t pages;
    std::uint32_t flags;
    std::uint32_t messageBytes;
};

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// A pipe may deliver less than asked, hence the loop. An end partway through a record also gives
// false; size 0 succeeds without reading, as for an empty message.
bool readAll(int fd, char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t got = ::read(fd, data, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

bool sendJob(int fd, std::uint32_t job) {
    return writeAll(fd, reinterpret_cast<const char*>(&job), sizeof job);
}

std::optional<std::uint32_t> receiveJob(int fd) {
    std::uint32_t job = 0;
    if (!readAll(fd, reinterpret_cast<char*>(&job), sizeof job)) return std::nullopt;
    return job;
}

bool sendReply(int fd, const WorkerReply& reply) {
    // The header carries the length after the cut: a message of 70000 bytes is announced and sent
    // as 65536.
    const std::uint32_t length =
        std::min<std::uint32_t>(static_cast<std::uint32_t>(reply.message.size()), kMaxMessageBytes);
    const ReplyHeader header{reply.job, reply.pages, (reply.ok ? kOk : 0u) | (reply.held ? kHeld : 0u),
                             length};
    std::string bytes(sizeof header + length, '\0');
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + sizeof header, reply.message.data(), length);
    return writeAll(fd, bytes.data(), bytes.size());
}

std::optional<WorkerReply> receiveReply(int fd) {
    ReplyHeader header{};
    if (!readAll(fd, reinterpret_cast<char*>(&header), sizeof header)) return std::nullopt;
    // Checked before the string is allocated, so a garbled length cannot ask for gigabytes.
    if (header.messageBytes > kMaxMessageBytes) return std::nullopt;
    WorkerReply reply{header.job, (header.flags & kOk) != 0, header.pages,
                      std::string(header.messageBytes, '\0'), (header.flags & kHeld) != 0};
    if (!readAll(fd, reply.message.data(), header.messageBytes)) return std::nullopt;
    return reply;
}

}  // namespace bp::exporter
