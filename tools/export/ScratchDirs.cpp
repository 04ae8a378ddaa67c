/*
 * Creates output folders durably and keeps one private scratch folder per worker slot inside the
 * output folder. A ScratchDirs object owns its folders from construction to destruction, and clear
 * empties a single slot between uses. Failures to create or flush a folder are thrown with the
 * system's message, while cleaning up ignores errors.
 */
#include "tools/export/ScratchDirs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "tools/export/DiskFlush.h"
#include "tools/export/FileNameText.h"

namespace bp::exporter {
namespace {

constexpr mode_t kScratchMode = 0700;
constexpr mode_t kOutputMode = 0777;  // less the umask

// Reads errno, so call it straight after the failing call, before anything else can change it.
std::runtime_error systemError(const std::string& what, const std::string& path) {
    return std::runtime_error(what + " " + displayFileName(path) + ": " + std::strerror(errno));
}

// Deletes plain files only: unlink does not remove a subfolder, and its failures are ignored. A
// folder that cannot be opened is left as it is.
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

}  // namespace

void makeDirectories(const std::string& path) {
    if (path.empty()) return;
    // Creates each prefix in turn: "out/pdf" gives "out", then "out/pdf". The search starts at 1
    // so that an absolute path does not yield an empty first prefix.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (::mkdir(prefix.c_str(), kOutputMode) == 0) {
            // A new folder is there after a power cut only once its parent's entry is on disk.
            const auto parentEnd = prefix.find_last_of('/');
            // The parent of "out/pdf" is "out", that of "out" is ".", and that of "/out" is "/",
            // which the minimum length of 1 preserves.
            flushFolder(parentEnd == std::string::npos
                            ? std::string(".")
                            : prefix.substr(0, std::max<std::size_t>(parentEnd, 1)));
        } else if (errno != EEXIST) {
            throw systemError("cannot create the folder", prefix);
        }
        if (slash == std::string::npos) break;
    }
    // EEXIST above is also what mkdir reports when a plain file has the name, so the final path is
    // checked to be a folder.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) throw systemError("cannot use the folder", path);
    if (!S_ISDIR(info.st_mode)) {
        // stat succeeded and left no error to report, so the reason is set by hand for
        // systemError.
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
    // close may have changed errno, so the flush's own error is put back for the message.
    errno = error;
    if (error != 0) throw systemError("cannot flush the folder", folder);
}

ScratchDirs::ScratchDirs(const std::string& outputDir, int slots) {
    // The process id keeps runs that share an output folder apart: process 4711 writing to "out"
    // uses "out/.billprint-export-4711-0" for slot 0.
    const std::string base = (outputDir.empty() ? std::string(".") : outputDir) + "/.billprint-export-" +
                             std::to_string(::getpid()) + "-";
    for (int slot = 0; slot < slots; ++slot) {
        std::string dir = base + std::to_string(slot);
        if (::mkdir(dir.c_str(), kScratchMode) != 0) {
            // Built before the rmdir calls, which could overwrite errno. The folders made so far
            // are removed here because the destructor does not run when the constructor throws.
            const std::runtime_error error = systemError("cannot create the folder", dir);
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
