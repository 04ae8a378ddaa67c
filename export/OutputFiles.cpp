/*
 * Writes a job's output under temporary names and moves it to the final names in a later step. The
 * calls go in order: add() and fill each file, finish() it, flush() them, then commit(). Whatever
 * has not been committed is deleted by the destructor, so an exception on the way needs no cleanup
 * by the caller.
 */
#include "export/OutputFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "export/DiskFlush.h"
#include "export/ExportPlan.h"
#include "text/Error.h"
#include "text/SystemMessage.h"

namespace bp::exporter {
namespace {

// The error is passed in as a number because building the message could change errno.
[[noreturn]] void failWith(const char* what, const std::string& path, int error) {
    throw Error(std::string(what) + " ", path, ": " + systemMessage(error));
}

// lstat does not follow links, so a link whose target is gone still counts as existing.
bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

// Failures name the final path, the one the user knows, though the scratch file is what failed.
ScratchFile::ScratchFile(std::string scratchPath, std::string finalPath, unsigned mode)
    : scratchPath_(std::move(scratchPath)), finalPath_(std::move(finalPath)) {
    const int fd = ::open(scratchPath_.c_str(), O_WRONLY | O_CLOEXEC | O_TRUNC | O_CREAT, mode);
    if (fd < 0) failWith("Cannot create file", finalPath_, errno);
    file_ = std::make_unique<ScratchDevice>(fd);
    // open() lets the umask take bits away: 0660 under umask 022 would become 0640. fchmod sets
    // the exact mode.
    if (::fchmod(fd, mode) != 0) failWith("Cannot create file", finalPath_, errno);
}

void ScratchFile::writeOut() {
    if (file_->error() != 0) failWith("Cannot write file", finalPath_, file_->error());
}

void ScratchFile::finish() {
    writeOut();
    startWriting(file_->handle());
}

void ScratchFile::flush() {
    const int error = flushToDisk(file_->handle());
    // Closed before the throw, so the descriptor is released on failure too.
    file_->close();
    if (error != 0) failWith("Cannot write file", finalPath_, error);
}

OutputFiles::OutputFiles(std::string scratchDir, unsigned mode)
    : scratchDir_(std::move(scratchDir)), mode_(mode) {}

// Files not yet renamed lose their scratch copy; files renamed by a commit that stopped halfway
// are removed from their final place. After a full commit nothing is deleted.
OutputFiles::~OutputFiles() {
    for (std::size_t i = 0; i < files_.size(); ++i) {
        files_[i]->device().close();
        if (i >= renamed_)
            std::remove(files_[i]->scratchPath().c_str());
        else if (!committed_)
            std::remove(files_[i]->finalPath().c_str());
    }
}

ScratchFile& OutputFiles::add(const std::string& finalPath) {
    // Numbered across the worker's life: the files of several jobs wait side by side in a group.
    static std::uint64_t made = 0;
    const std::string scratchPath = scratchDir_ + "/output-" + std::to_string(++made);
    files_.push_back(std::make_unique<ScratchFile>(scratchPath, finalPath, mode_));
    // The reference stays good while more files are added, because the vector holds pointers.
    return *files_.back();
}

void OutputFiles::flush() {
    for (const auto& file : files_) file->flush();
}

// Meaningful before commit(): a renamed file is no longer at its scratch path and counts as
// nothing.
std::uint64_t OutputFiles::bytes() const {
    std::uint64_t total = 0;
    struct stat info {};
    for (const auto& file : files_)
        if (::stat(file->scratchPath().c_str(), &info) == 0)
            total += static_cast<std::uint64_t>(info.st_size);
    return total;
}

void OutputFiles::commit(const std::vector<std::string>& replacedFiles) {
    // renamed_ moves on only after a successful rename, which tells the destructor exactly which
    // names to undo.
    for (; renamed_ < files_.size(); ++renamed_) {
        const ScratchFile& file = *files_[renamed_];
        if (std::rename(file.scratchPath().c_str(), file.finalPath().c_str()) != 0)
            failWith("Cannot create file", file.finalPath(), errno);
    }
    // Set before the old files go: if a removal below fails, the new output stays.
    committed_ = true;
    // Last first: an end cut short leaves earlier pages that a later run still finds.
    for (auto file = replacedFiles.rbegin(); file != replacedFiles.rend(); ++file) {
        if (std::remove(file->c_str()) != 0 && errno != ENOENT) failWith("Cannot remove file", *file, errno);
    }
}

std::vector<std::string> OutputFiles::finalPaths() const {
    std::vector<std::string> paths;
    for (const auto& file : files_) paths.push_back(file->finalPath());
    return paths;
}

std::vector<std::string> OutputFiles::scratchPaths() const {
    std::vector<std::string> paths;
    for (const auto& file : files_) paths.push_back(file->scratchPath());
    return paths;
}

// Finds pages left by an earlier, longer export, stopping at the first gap. With 3 pages now and 5
// before, it returns pages 4 and 5.
std::vector<std::string> pngPagesAfter(const std::string& outputStem, int pageCount) {
    std::vector<std::string> pages;
    for (int page = pageCount + 1;; ++page) {
        std::string path = pngPageName(outputStem, page);
        if (!exists(path)) break;
        pages.push_back(std::move(path));
    }
    return pages;
}

}  // namespace bp::exporter
