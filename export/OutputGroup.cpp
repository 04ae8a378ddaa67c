/*
 * Gathers a worker's finished jobs and puts them in place as one group. close() moves the jobs
 * into a list of ends, which passes through four steps: flush the files, write the manifest lines,
 * rename, flush the output folders. A step that fails for a job records the message in that job's
 * end, and the later steps pass over ends that carry one. The order matters: data has to reach the
 * disk before a rename shows it under its final name.
 */
#include "export/OutputGroup.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <utility>

#include "export/DiskFlush.h"
#include "export/Manifest.h"
#include "export/ScratchDirs.h"

namespace bp::exporter {
namespace {

void (*afterGroupFlush)() = nullptr;

bool fine(const GroupedEnd& end) { return end.error.empty(); }

// The folder part of a path, in a form open() accepts: "a/b.pdf" gives "a", "/b.pdf" gives "/" and
// "b.pdf" gives ".".
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

void setAfterGroupFlush(void (*hook)()) { afterGroupFlush = hook; }

OutputGroup::OutputGroup(ManifestWriter* manifest, GroupLimits limits)
    : manifest_(manifest), limits_(limits) {}

void OutputGroup::add(FinishedJob job) {
    // The first job of a group starts its clock and its byte count; close() leaves both as they
    // are.
    if (jobs_.empty()) {
        opened_ = std::chrono::steady_clock::now();
        bytes_ = 0;
    }
    // Read before the move below, which leaves job.files null.
    bytes_ += job.files->bytes();
    jobs_.push_back(std::move(job));
}

bool OutputGroup::full() const {
    if (jobs_.empty()) return false;
    return jobs_.size() >= limits_.jobs || bytes_ >= limits_.bytes ||
           std::chrono::steady_clock::now() - opened_ >= limits_.age;
}

std::vector<GroupedEnd> OutputGroup::close() {
    std::vector<GroupedEnd> ends;
    for (FinishedJob& job : jobs_) ends.push_back({std::move(job), {}});
    jobs_.clear();
    flushFiles(ends);
    if (afterGroupFlush) afterGroupFlush();
    // The manifest lines go first: a manifest that cannot take a line fails that job before
    // any earlier output of it is replaced.
    writeManifest(ends);
    rename(ends);
    flushFolders(ends);
    return ends;
}

namespace {

// One flush of the whole file system: a flush of each file would flush the disk's cache once a
// file. Where that fails, each file is flushed, so a failure names its file.
bool flushedTogether(const std::vector<GroupedEnd>& ends) {
    // The first job's first file stands for the whole group, as the jobs' files share the worker's
    // scratch folder and so its file system.
    const std::vector<std::string> paths = ends.front().finished.files->scratchPaths();
    if (paths.empty()) return false;
    const int folder = ::open(folderOf(paths.front()).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    const int error = flushFileSystem(folder);
    ::close(folder);
    return error == 0;
}

}  // namespace

void OutputGroup::flushFiles(std::vector<GroupedEnd>& ends) {
    if (ends.empty() || flushedTogether(ends)) return;
    for (GroupedEnd& end : ends) {
        try {
            end.finished.files->flush();
        } catch (const std::exception& error) {
            end.error = error.what();
        }
    }
}

void OutputGroup::writeManifest(std::vector<GroupedEnd>& ends) {
    if (!manifest_) return;
    bool written = false;
    for (GroupedEnd& end : ends) {
        if (!fine(end)) continue;
        try {
            manifest_->append(end.finished.manifestLine, ManifestWriter::Flush::Later);
            written = true;
        } catch (const std::exception& error) {
            end.error = error.what();
        }
    }
    if (!written) return;
    try {
        manifest_->flush();
    } catch (const std::exception& error) {
        // The lines wait in common for this flush, so its failure fails every job still fine; jobs
        // that failed earlier keep their own message.
        for (GroupedEnd& end : ends)
            if (fine(end)) end.error = error.what();
    }
}

void OutputGroup::rename(std::vector<GroupedEnd>& ends) {
    for (GroupedEnd& end : ends) {
        if (!fine(end)) continue;
        try {
            end.finished.files->commit(end.finished.replaced);
        } catch (const std::exception& error) {
            end.error = error.what();
        }
    }
}

// A folder that cannot be flushed may lose the renames of every job put into it.
void OutputGroup::flushFolders(std::vector<GroupedEnd>& ends) {
    std::vector<std::string> folders;
    for (const GroupedEnd& end : ends)
        if (fine(end))
            for (const std::string& path : end.finished.files->finalPaths())
                folders.push_back(folderOf(path));
    // Sorted so that unique() leaves one entry per folder: out, in, out becomes in, out and costs
    // two flushes.
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (const std::string& folder : folders) {
        try {
            flushFolder(folder);
        } catch (const std::exception& error) {
            for (GroupedEnd& end : ends) {
                const std::vector<std::string> paths = end.finished.files->finalPaths();
                const bool inFolder = std::any_of(paths.begin(), paths.end(), [&](const std::string& path) {
                    return folderOf(path) == folder;
                });
                // These jobs are already renamed; the error tells that their place on disk is not
                // certain.
                if (fine(end) && inFolder) end.error = error.what();
            }
        }
    }
}

}  // namespace bp::exporter
