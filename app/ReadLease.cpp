/*
 * Keeps writers off an open file with a kernel read lease, or else checks that no visible process
 * has it open for writing.
 */
#include "app/ReadLease.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "app/OpenWriters.h"

namespace bp {

bool keepWritersOff(int fd) {
    if (fcntl(fd, F_SETLEASE, F_RDLCK) == 0) return true;
    // EAGAIN means a writer already has the file open.
    if (errno == EAGAIN) return false;
    struct stat file {};
    if (fstat(fd, &file) != 0) return false;
    return !visibleWriterExists(file.st_dev, file.st_ino);
}

void releaseReadLease(int fd) { (void)fcntl(fd, F_SETLEASE, F_UNLCK); }

}  // namespace bp
