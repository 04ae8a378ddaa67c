#include "app/JobFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/ReadLease.h"
#include "text/Error.h"

namespace bp {
namespace {

// Read in pieces rather than trusting the size fstat gave; each piece is scanned for the NUL
// that ends the text, so the rest of a file is never read.
constexpr std::size_t kReadChunkBytes = std::size_t{1} << 20;
// A sparse or lying file size must not reserve memory the text will never need.
constexpr off_t kMaxReserveBytes = off_t{256} << 20;

[[noreturn]] void cannotOpen(const std::string& path) {
    throw Error(std::string(kCannotOpenFile) + path);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

// O_NONBLOCK: opening a FIFO must not wait for a writer to appear.
FileDescriptor openForReading(const std::string& path) {
    if (path.find('\0') != std::string::npos) return FileDescriptor(-1);
    return FileDescriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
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

}  // namespace

std::string readJobFileText(const std::string& path) {
    const FileDescriptor file = openForReading(path);
    off_t size = 0;
    if (!file.valid() || !isRegularFile(file.get(), size) || !keepWritersOff(file.get()))
        cannotOpen(path);
    std::string text;
    if (!readTextUntilNul(file.get(), size, text)) cannotOpen(path);
    return text;
}

LineStore loadJobFile(const std::string& path) { return LineStore::fromBytes(readJobFileText(path)); }

}  // namespace bp
