#include "export/ScratchDirs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "text/SystemMessage.h"

#include "export/DiskFlush.h"
#include "text/Error.h"

namespace bp::exporter {
namespace {

constexpr mode_t kScratchMode = 0700;
constexpr mode_t kOutputMode = 0777;  // less the umask

constexpr const char* kScratchPrefix = ".billprint-export-";
// The field of /proc/PID/stat after the command's closing parenthesis that holds the start time.
constexpr int kStartTimeField = 20;

Error systemError(const std::string& what, const std::string& path) {
    return Error(what + " ", path, ": " + systemMessage(errno));
}

// When the process started, in clock ticks since boot; empty when there is no such process.
// A process id alone may have been given to a new process since.
std::string processStartTime(const std::string& pid) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t commandEnd = text.rfind(')');
    if (commandEnd == std::string::npos) return {};
    std::istringstream fields(text.substr(commandEnd + 1));
    std::string field;
    for (int i = 0; i < kStartTimeField && fields >> field; ++i) {
    }
    return fields ? field : std::string();
}

bool allDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A scratch folder's name: the prefix, the batch's process id and start time, the slot. Names of
// another form are no batch's of ours and stay.
bool belongsToADeadBatch(const std::string& name) {
    if (name.rfind(kScratchPrefix, 0) != 0) return false;
    std::istringstream parts(name.substr(std::strlen(kScratchPrefix)));
    std::string pid, start, slot;
    if (!std::getline(parts, pid, '-') || !std::getline(parts, start, '-') || !std::getline(parts, slot) ||
        !allDigits(pid) || !allDigits(start) || !allDigits(slot))
        return false;
    return processStartTime(pid) != start;
}

void removeFilesIn(const std::string& dir) {
    DIR* stream = ::opendir(dir.c_str());
    if (!stream) return;
    const std::string inDir = dir + '/';
    while (const dirent* entry = ::readdir(stream)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") ::unlink((inDir + name).c_str());
    }
    ::closedir(stream);
}

// What batches that were killed left behind: their scratch folders, whatever their process id now
// names. A live batch's folders are never touched.
void removeStaleScratchDirs(const std::string& outputDir) {
    DIR* stream = ::opendir(outputDir.c_str());
    if (!stream) return;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(stream))
        if (belongsToADeadBatch(entry->d_name)) stale.push_back(outputDir + '/' + entry->d_name);
    ::closedir(stream);
    for (const std::string& dir : stale) {
        removeFilesIn(dir);
        ::rmdir(dir.c_str());
    }
}

}  // namespace

void makeDirectories(const std::string& path) {
    if (path.empty()) return;
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (::mkdir(prefix.c_str(), kOutputMode) == 0) {
            // A new folder is there after a power cut only once its parent's entry is on disk.
            const auto parentEnd = prefix.find_last_of('/');
            flushFolder(parentEnd == std::string::npos
                            ? std::string(".")
                            : prefix.substr(0, std::max<std::size_t>(parentEnd, 1)));
        } else if (errno != EEXIST) {
            throw systemError("cannot create the folder", prefix);
        }
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) throw systemError("cannot use the folder", path);
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        throw systemError("cannot use the folder", path);
    }
}

void flushFolder(const std::string& path) {
    const std::string folder = path.empty() ? std::string(".") : path;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw systemError("cannot flush the folder", folder);
    const int error = flushToDisk(fd);
    ::close(fd);
    errno = error;
    if (error != 0) throw systemError("cannot flush the folder", folder);
}

ScratchDirs::ScratchDirs(const std::string& outputDir, int slots) {
    const std::string folder = outputDir.empty() ? std::string(".") : outputDir;
    removeStaleScratchDirs(folder);
    const std::string pid = std::to_string(::getpid());
    const std::string base = folder + "/" + kScratchPrefix + pid + "-" + processStartTime(pid) + "-";
    for (int slot = 0; slot < slots; ++slot) {
        std::string dir = base + std::to_string(slot);
        if (::mkdir(dir.c_str(), kScratchMode) != 0) {
            const Error error = systemError("cannot create the folder", dir);
            for (const std::string& made : dirs_) ::rmdir(made.c_str());
            throw error;
        }
        dirs_.push_back(std::move(dir));
    }
}

ScratchDirs::~ScratchDirs() {
    for (std::size_t slot = 0; slot < dirs_.size(); ++slot) {
        removeFilesIn(dirs_[slot]);
        ::rmdir(dirs_[slot].c_str());
    }
}

void ScratchDirs::clear(int slot) const { removeFilesIn(dir(slot)); }

}  // namespace bp::exporter
