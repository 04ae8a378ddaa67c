#include "job/JobFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "job/ReadLease.h"
#include "text/Error.h"

namespace bp {
namespace {

// Read in pieces rather than trusting the size fstat gave; each piece is scanned for the NUL
// that ends the text, so the rest of a file is never read.
constexpr std::size_t kReadChunkBytes = std::size_t{1} << 20;
// A sparse or lying file size must not reserve memory the text will never need.
constexpr off_t kMaxReserveBytes = off_t{256} << 20;

[[noreturn]] void cannotOpen(const std::string& path) { throw Error(kCannotOpenFile, path); }

// O_NONBLOCK: opening a FIFO must not wait for a writer to appear.
JobFileDescriptor openForReading(const std::string& path) {
    if (path.find('\0') != std::string::npos) return JobFileDescriptor(-1);
    return JobFileDescriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
}

bool isRegularFile(int fd, off_t& size) {
    struct stat file {};
    if (fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) return false;
    size = file.st_size;
    return true;
}

// False on a read error.
bool readTextUntilNul(int fd, off_t sizeHint, std::string& text) {
    text.reserve(static_cast<std::size_t>(std::clamp<off_t>(sizeHint, 0, kMaxReserveBytes)) +
                 kReadChunkBytes);
    for (;;) {
        const std::size_t used = text.size();
        text.resize(used + kReadChunkBytes);
        const ssize_t got = ::read(fd, text.data() + used, kReadChunkBytes);
        if (got < 0 && errno == EINTR) {
            text.resize(used);
            continue;
        }
        if (got < 0) return false;
        text.resize(used + static_cast<std::size_t>(got));
        if (got == 0) return true;
        const char* nul = static_cast<const char*>(std::memchr(text.data() + used, '\0', got));
        if (nul != nullptr) {
            text.resize(static_cast<std::size_t>(nul - text.data()));
            return true;
        }
    }
}

// The file's text, read while writers are kept off; the lease ends with the reading, so a
// host that opens the file for writing later waits for nothing.
std::string readOpenedJobFile(int fd, const std::string& path) {
    off_t size = 0;
    if (!isRegularFile(fd, size) || !keepWritersOff(fd)) cannotOpen(path);
    std::string text;
    const bool read = readTextUntilNul(fd, size, text);
    const bool leaseHeld = releaseReadLease(fd);
    if (!read || !leaseHeld) cannotOpen(path);
    return text;
}

// Another job on this file holds the lock; or, once we hold it, the file we opened is no longer
// the one at the path (a job that held it deleted it, or the host wrote a new file there).
bool lockedOrGone(int fd, const std::string& path) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return true;
    struct stat opened {};
    struct stat named {};
    if (fstat(fd, &opened) != 0 || opened.st_nlink == 0) return true;
    if (::stat(path.c_str(), &named) != 0) return true;
    return opened.st_dev != named.st_dev || opened.st_ino != named.st_ino;
}

bool sameFileUnchanged(const struct stat& read, const struct stat& now) {
    return read.st_dev == now.st_dev && read.st_ino == now.st_ino && read.st_size == now.st_size &&
           read.st_mtim.tv_sec == now.st_mtim.tv_sec && read.st_mtim.tv_nsec == now.st_mtim.tv_nsec;
}

}  // namespace

JobFileDescriptor::~JobFileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

JobFileDescriptor::JobFileDescriptor(JobFileDescriptor&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

std::string readJobFileText(const std::string& path) {
    const JobFileDescriptor file = openForReading(path);
    if (!file.valid()) cannotOpen(path);
    return readOpenedJobFile(file.get(), path);
}

LineStore loadJobFile(const std::string& path) { return LineStore::fromBytes(readJobFileText(path)); }

HeldJobFile::HeldJobFile(const std::string& path) : path_(path), file_(openForReading(path)) {
    if (!file_.valid() || lockedOrGone(file_.get(), path_)) cannotOpen(path_);
}

LineStore HeldJobFile::load() {
    LineStore lines = LineStore::fromBytes(readOpenedJobFile(file_.get(), path_));
    struct stat read {};
    if (fstat(file_.get(), &read) == 0) readAs_ = read;
    return lines;
}

JobFileDeletion deleteJobFileNamed(const std::string& path, const struct stat* mustBe) {
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return {JobFileDeletion::NotThere};
        return {JobFileDeletion::Failed, errno};
    }
    if (S_ISDIR(named.st_mode)) return {JobFileDeletion::NotThere};
    if (mustBe != nullptr && !sameFileUnchanged(*mustBe, named)) return {JobFileDeletion::Changed};
    if (::unlink(path.c_str()) != 0) return {JobFileDeletion::Failed, errno};
    return {JobFileDeletion::Deleted};
}

JobFileDeletion HeldJobFile::deleteIfUnchanged(const std::string& path) const {
    if (!readAs_) return {JobFileDeletion::Changed};
    return deleteJobFileNamed(path, &*readAs_);
}

}  // namespace bp
