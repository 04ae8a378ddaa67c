#pragma once
// One scratch folder per worker slot inside the output folder (".billprint-export-PID-START-N":
// the batch's process id and start time, the slot), where a worker writes a job's files before
// renaming them into place. Being in the output folder keeps that rename on one file system;
// being the slot's own lets the batch clear out what a worker that died left behind. All of it is
// removed when the batch ends; a batch that was killed leaves its folders to the next batch in
// the same output folder, which removes the folders of every batch whose process is gone.
#include <string>
#include <vector>

namespace bp::exporter {

class ScratchDirs {
public:
    // Throws Error with the system's message when a folder cannot be made.
    ScratchDirs(const std::string& outputDir, int slots);
    ~ScratchDirs();
    ScratchDirs(const ScratchDirs&) = delete;
    ScratchDirs& operator=(const ScratchDirs&) = delete;

    const std::string& dir(int slot) const { return dirs_[static_cast<std::size_t>(slot)]; }
    // Removes the files left in a slot's folder.
    void clear(int slot) const;

private:
    std::vector<std::string> dirs_;
};

// Makes the folder and any missing parent; throws Error naming it on failure.
void makeDirectories(const std::string& path);

// Waits until the folder's entries (the renames into it) are on disk; throws
// Error naming it on failure.
void flushFolder(const std::string& path);

}  // namespace bp::exporter
