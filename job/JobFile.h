#pragma once
// The job file, read as the host wrote it: the path and the contents are bytes, never
// re-encoded. The file is read whole while writers are kept off (ReadLease.h); the text ends
// at its first NUL.
//
// Every failure throws bp::Error "Cannot open file <path>": no such file, not a regular file
// (a directory, a FIFO, a device), no read access, held open for writing, held by another job
// (HeldJobFile), a read error.
#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

#include "text/LineStore.h"

namespace bp {

inline constexpr std::string_view kCannotOpenFile = "Cannot open file ";

// The file's bytes up to its first NUL.
std::string readJobFileText(const std::string& path);

LineStore loadJobFile(const std::string& path);

struct JobFileDeletion {
    enum Outcome { Deleted, NotThere, Changed, Failed } outcome;
    int error = 0;  // errno when Failed
};

// Deletes the file at `path` (not a folder), or, given `mustBe`, only when it is that file with
// that size and modification time.
JobFileDeletion deleteJobFileNamed(const std::string& path, const struct stat* mustBe = nullptr);

// An open descriptor, closed with the object.
class JobFileDescriptor {
public:
    explicit JobFileDescriptor(int fd) : fd_(fd) {}
    ~JobFileDescriptor();
    JobFileDescriptor(JobFileDescriptor&& other) noexcept;
    JobFileDescriptor(const JobFileDescriptor&) = delete;
    JobFileDescriptor& operator=(const JobFileDescriptor&) = delete;
    JobFileDescriptor& operator=(JobFileDescriptor&&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

// The job file held for a whole job, so that a host retrying too soon cannot have it printed
// twice: an exclusive lock (flock) taken without waiting, kept until the object goes, after
// the driver has deleted the file. Another job holding the lock, or a file deleted or replaced
// between opening and locking, is "Cannot open file <path>" like any file that cannot be read.
class HeldJobFile {
public:
    explicit HeldJobFile(const std::string& path);

    // The file's lines, read as loadJobFile reads them.
    LineStore load();

    // Deletes the file at `path` only when it is the file load() read (same device and inode)
    // with the size and modification time it had then: a host that wrote the next job over it
    // meanwhile keeps that job.
    JobFileDeletion deleteIfUnchanged(const std::string& path) const;

private:
    std::string path_;
    JobFileDescriptor file_;
    std::optional<struct stat> readAs_;
};

}  // namespace bp
