/*
 * Looks for a writer of one file by walking the numeric entries of /proc and, for each process,
 * its open descriptors. A descriptor counts when its device and inode match and its fdinfo flags
 * allow writing; the first such one ends the search. What cannot be opened or read counts as no
 * writer.
 */
#include "job/OpenWriters.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace bp {
namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

bool isNumber(const char* name) {
    if (*name == '\0') return false;
    for (; *name != '\0'; ++name)
        if (!std::isdigit(static_cast<unsigned char>(*name))) return false;
    return true;
}

// The open flags of one descriptor as /proc/<pid>/fdinfo/<fd> gives them ("flags:\t0100001").
bool openedForWriting(const std::string& fdinfoPath) {
    std::ifstream info(fdinfoPath);
    std::string key;
    std::string value;
    while (info >> key >> value) {
        if (key == "flags:") {
            // The kernel prints the flags in octal, hence base 8: 0100001 masked with O_ACCMODE
            // leaves 1, which is O_WRONLY.
            const long flags = std::strtol(value.c_str(), nullptr, 8);
            return (flags & O_ACCMODE) != O_RDONLY;
        }
    }
    return false;
}

bool processWritesFile(const std::string& pid, dev_t device, ino_t inode) {
    const std::string fdDir = "/proc/" + pid + "/fd/";
    DirHandle dir(opendir(fdDir.c_str()));
    if (!dir) return false;  // gone, or not ours to inspect
    while (const dirent* entry = readdir(dir.get())) {
        if (!isNumber(entry->d_name)) continue;
        struct stat target {};
        // stat follows the link to the open file itself, so the match does not depend on the name
        // it was opened by. A descriptor closed since the listing fails here and is skipped.
        if (stat((fdDir + entry->d_name).c_str(), &target) != 0) continue;
        if (target.st_dev != device || target.st_ino != inode) continue;
        if (openedForWriting("/proc/" + pid + "/fdinfo/" + entry->d_name)) return true;
    }
    return false;
}

}  // namespace

bool visibleWriterExists(dev_t device, ino_t inode) {
    DirHandle proc(opendir("/proc"));
    if (!proc) return false;
    while (const dirent* entry = readdir(proc.get())) {
        if (isNumber(entry->d_name) && processWritesFile(entry->d_name, device, inode)) return true;
    }
    return false;
}

}  // namespace bp
