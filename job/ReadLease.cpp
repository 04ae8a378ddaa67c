#include "job/ReadLease.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>

#include "job/OpenWriters.h"

namespace bp {
namespace {

// Set by the kernel's SIGIO when a writer breaks the lease we hold.
volatile std::sig_atomic_t gLeaseBroken = 0;

void noteLeaseBroken(int /*signal*/) { gLeaseBroken = 1; }

// SIGIO's default action ends the process; a broken lease only spoils the read under way.
void catchLeaseBreaks() {
    struct sigaction action {};
    action.sa_handler = noteLeaseBroken;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    (void)sigaction(SIGIO, &action, nullptr);
}

}  // namespace

bool keepWritersOff(int fd) {
    catchLeaseBreaks();
    gLeaseBroken = 0;
    if (fcntl(fd, F_SETLEASE, F_RDLCK) == 0) return true;
    if (errno == EAGAIN) return false;
    struct stat file {};
    if (fstat(fd, &file) != 0) return false;
    return !visibleWriterExists(file.st_dev, file.st_ino);
}

bool releaseReadLease(int fd) {
    (void)fcntl(fd, F_SETLEASE, F_UNLCK);
    return gLeaseBroken == 0;
}

}  // namespace bp
