#include "export/DiskFlush.h"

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

}  // namespace bp::exporter
