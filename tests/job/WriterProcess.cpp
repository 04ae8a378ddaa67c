/*
 * Forks a child that opens the file, reports the result as one byte on a first pipe and then
 * blocks on a second one until the parent closes its end.
 */
#include "WriterProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bp::test {

WriterProcess::WriterProcess(const std::string& path, int openFlags) {
    int ready[2];
    int release[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return;
    if (pipe2(release, O_CLOEXEC) != 0) {
        close(ready[0]);
        close(ready[1]);
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        // Only async-signal-safe calls between fork and _exit.
        close(ready[0]);
        close(release[1]);
        const int fd = open(path.c_str(), openFlags);
        const char status = fd >= 0 ? 'y' : 'n';
        (void)!write(ready[1], &status, 1);
        char ignored;
        (void)!read(release[0], &ignored, 1);
        _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char status = 'n';
    // If the child dies before reporting, read() returns 0, because the parent has closed its own
    // copy of the write end, and opened_ stays false.
    if (pid_ > 0 && read(ready[0], &status, 1) == 1) opened_ = status == 'y';
    close(ready[0]);
}

WriterProcess::~WriterProcess() {
    // Must come before waitpid: the child leaves its read only at end-of-file, so waiting first
    // would hang.
    if (release_ >= 0) close(release_);
    if (pid_ > 0) {
        int status = 0;
        waitpid(pid_, &status, 0);
    }
}

}  // namespace bp::test
