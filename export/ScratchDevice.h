#pragma once
// The device an output file is written through: straight to its descriptor, keeping the errno
// of the first write that failed. It takes every byte it is given even after a failure, so the
// PDF writer and libpng never meet a failed write (libpng would print its own "Write Error" line
// on stderr); the owner asks error() when the file is done and says what the system said.
#include <QIODevice>

namespace bp::exporter {

class ScratchDevice : public QIODevice {
public:
    // Takes over fd; it is closed with the device.
    explicit ScratchDevice(int fd);
    ~ScratchDevice() override;
    ScratchDevice(const ScratchDevice&) = delete;
    ScratchDevice& operator=(const ScratchDevice&) = delete;

    int handle() const { return fd_; }
    // The errno of the first failed write, 0 while every byte reached the file.
    int error() const { return error_; }

    bool isSequential() const override { return true; }
    void close() override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    int fd_;
    int error_ = 0;
};

}  // namespace bp::exporter
