/*
 * Mounts a size-limited tmpfs in the constructor and detaches it in the destructor, but only if
 * the mount succeeded. A failed mount is kept as an error text and not thrown, so a caller reads
 * that text before filling or remounting.
 */
#include "SmallFilesystem.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace bp::test {
namespace {

constexpr std::size_t kFillChunk = 4096;

long freeBytes(const std::string& path) {
    struct statvfs info {};
    if (statvfs(path.c_str(), &info) != 0) return -1;
    return static_cast<long>(info.f_bavail * info.f_frsize);
}

}  // namespace

SmallFilesystem::SmallFilesystem(const std::string& mountPoint, long kibibytes) : mountPoint_(mountPoint) {
    ::mkdir(mountPoint.c_str(), 0755);
    const std::string data = "size=" + std::to_string(kibibytes) + "k,mode=0755";
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, data.c_str()) != 0)
        mountError_ = std::string("cannot mount a tmpfs here (") + std::strerror(errno) + ")";
    else
        mounted_ = true;
}

SmallFilesystem::~SmallFilesystem() {
    // MNT_DETACH lets the unmount go through even while a file in it is still open.
    if (mounted_) ::umount2(mountPoint_.c_str(), MNT_DETACH);
}

bool SmallFilesystem::makeReadOnly() const {
    return ::mount("tmpfs", mountPoint_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                   nullptr) == 0;
}

bool SmallFilesystem::fillLeaving(long spareBytes) const {
    const std::string filler = mountPoint_ + "/filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::vector<char> chunk(kFillChunk, 'x');
    bool ok = true;
    // Whole chunks are written, so the end may lie below spareBytes: with 12288 bytes free and
    // 10000 to spare, one more chunk leaves 8192. A short or failed write also ends the loop.
    while (ok && freeBytes(mountPoint_) > spareBytes)
        ok = ::write(fd, chunk.data(), chunk.size()) == static_cast<ssize_t>(chunk.size());
    ::close(fd);
    return freeBytes(mountPoint_) >= 0;
}

}  // namespace bp::test
