#pragma once
// A job's output files. Each is written in the worker's scratch folder under a name of our own
// (so no file name has to pass through Qt's text), flushed to disk with the other files of its
// group (OutputGroup), and renamed into place with the others only when the job has succeeded;
// on every other path they are removed.
// Renamed files replace the job's earlier output, and the earlier files the new set no longer
// has (pages beyond a new, lower page count) go in the same step.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "export/ScratchDevice.h"

namespace bp::exporter {

// One output file being written: open from creation until finish().
class ScratchFile {
public:
    // Made with exactly `mode`'s permissions, whatever the umask. Throws bp::Error "Cannot create
    // file FINAL: ..." when the file cannot be made.
    ScratchFile(std::string scratchPath, std::string finalPath, unsigned mode);
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    ScratchDevice& device() { return *file_; }
    // Checks every byte reached the file, so the file can be read back whole before finish().
    // Throws bp::Error "Cannot write file FINAL: <the system's message>" on failure.
    void writeOut();
    // The same check, and the disk starts writing the file; it stays open for flush().
    // Throws bp::Error "Cannot write file FINAL: <the system's message>" on failure.
    void finish();
    // Waits until the finished file is on disk and closes it.
    // Throws bp::Error "Cannot write file FINAL: <the system's message>" on failure.
    void flush();

    const std::string& scratchPath() const { return scratchPath_; }
    const std::string& finalPath() const { return finalPath_; }

private:
    std::string scratchPath_;
    std::string finalPath_;
    std::unique_ptr<ScratchDevice> file_;
};

class OutputFiles {
public:
    // mode: the outputs' permissions (they hold customers' personal data).
    OutputFiles(std::string scratchDir, unsigned mode);
    ~OutputFiles();
    OutputFiles(const OutputFiles&) = delete;
    OutputFiles& operator=(const OutputFiles&) = delete;

    // A new output that will become finalPath.
    ScratchFile& add(const std::string& finalPath);
    // flush() of every file, in the order they were added. Throws bp::Error.
    void flush();
    // Their size together, in bytes.
    std::uint64_t bytes() const;
    // Renames every file into place (each must be flushed), then removes `replacedFiles`,
    // the job's earlier files that are no longer part of its output. Throws bp::Error naming the
    // file that could not be renamed.
    void commit(const std::vector<std::string>& replacedFiles);
    // Where the outputs go, in the order they were added.
    std::vector<std::string> finalPaths() const;
    // Where they are until commit, in the same order.
    std::vector<std::string> scratchPaths() const;

private:
    std::string scratchDir_;
    unsigned mode_;
    std::vector<std::unique_ptr<ScratchFile>> files_;
    std::size_t renamed_ = 0;
    bool committed_ = false;
};

// The job's earlier PNG pages after `pageCount`: stem-(pageCount+1).png, ... as long as they
// are there.
std::vector<std::string> pngPagesAfter(const std::string& outputStem, int pageCount);

}  // namespace bp::exporter
