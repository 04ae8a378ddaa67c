#include "export/DiskFlush.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace bp::exporter {

int flushToDisk(int fd) {
    while (::fsync(fd) != 0) {
        if (errno == EINTR) continue;
        return errno == EINVAL ? 0 : errno;
    }
    return 0;
}

int flushFileSystem(int fd) { return ::syncfs(fd) == 0 ? 0 : errno; }

void startWriting(int fd) {
    // Only a hint: a failure shows in the flush that follows.
    (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

}  // namespace bp::exporter
