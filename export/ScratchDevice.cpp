#include "export/ScratchDevice.h"

#include <unistd.h>

#include <cerrno>

namespace bp::exporter {

ScratchDevice::ScratchDevice(int fd) : fd_(fd) {
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

ScratchDevice::~ScratchDevice() { ScratchDevice::close(); }

void ScratchDevice::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    QIODevice::close();
}

qint64 ScratchDevice::readData(char* /*data*/, qint64 /*maxSize*/) { return -1; }

qint64 ScratchDevice::writeData(const char* data, qint64 size) {
    for (qint64 done = 0; done < size && error_ == 0;) {
        const ssize_t written = ::write(fd_, data + done, static_cast<std::size_t>(size - done));
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) error_ = errno;
        // A write of nothing to a regular file means it can take no more.
        else if (written == 0)
            error_ = ENOSPC;
        else
            done += written;
    }
    return size;
}

}  // namespace bp::exporter
