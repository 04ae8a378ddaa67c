/*
 * Turns stop signals into something a waiting loop can see: the handler stores the signal number
 * and writes a byte to a pipe. The handler gets no object, only globals, so the constructor
 * publishes the pipe's write end there before it installs the handler, and the destructor restores
 * the old handlers before it withdraws and closes the pipe.
 */
#include "export/StopSignal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "text/Error.h"

namespace bp::exporter {
namespace {

volatile sig_atomic_t gReceived = 0;
int gWriteFd = -1;

void onStop(int signal) {
    // write() may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    gReceived = signal;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(gWriteFd, &byte, 1);
    errno = saved;
}

}  // namespace

StopSignal::StopSignal() {
    // Non-blocking, so a full pipe cannot hang the handler.
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        throw Error(std::string("cannot watch for signals: ") + std::strerror(errno));
    gWriteFd = pipe_[1];
    gReceived = 0;
    struct sigaction stop {};
    stop.sa_handler = onStop;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGINT, &stop, &oldInt_);
    ::sigaction(SIGTERM, &stop, &oldTerm_);
    ::sigaction(SIGHUP, &stop, &oldHup_);
    // A worker that died must show as a broken pipe, not kill the batch.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &oldPipe_);
}

StopSignal::~StopSignal() {
    ::sigaction(SIGINT, &oldInt_, nullptr);
    ::sigaction(SIGTERM, &oldTerm_, nullptr);
    ::sigaction(SIGHUP, &oldHup_, nullptr);
    ::sigaction(SIGPIPE, &oldPipe_, nullptr);
    gWriteFd = -1;
    for (int fd : pipe_)
        if (fd >= 0) ::close(fd);
}

int StopSignal::received() const { return gReceived; }

void StopSignal::closeInChild() {
    for (int& fd : pipe_) {
        if (fd >= 0) ::close(fd);
        // Keeps the destructor from closing a number that may by then belong to another file.
        fd = -1;
    }
    gWriteFd = -1;
}

}  // namespace bp::exporter
