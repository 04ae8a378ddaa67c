#pragma once
// Waits until what was written through fd (a file, or a folder's entries) is on disk.
// Returns 0, or the errno of the failure. A file system that cannot synchronise at all (EINVAL:
// some network and FUSE file systems for folders) has nothing more to give and counts as done.
namespace bp::exporter {

int flushToDisk(int fd);

// Waits until everything written to the file system fd is on is on disk: one journal commit and
// one flush of the disk's cache for many files. Returns 0, or the errno of the failure.
int flushFileSystem(int fd);

// Sets the disk writing what was written through fd without waiting, so the flushes of a group
// of files, issued later one after another, wait mostly for writes already under way.
void startWriting(int fd);

}  // namespace bp::exporter
