#pragma once
// A worker's finished jobs whose files wait in its scratch folder to be put in place together.
// Flushing each file on its own before its rename made a batch wait for the disk about twice as
// long as it computed; a group pays for it once: its files are flushed together, their manifest
// lines written and flushed once, the files renamed into place and each output folder flushed
// once. Only then are the jobs reported exported, so a crash or a stop before that leaves none
// of the group in place and none of its jobs reported.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export/ExportPlan.h"
#include "export/OutputFiles.h"
#include "job/CustomerRecord.h"

namespace bp::exporter {

class ManifestWriter;

struct FinishedJob {
    std::uint32_t number = 0;  // in the batch
    ExportJob job;
    int pages = 0;
    std::unique_ptr<OutputFiles> files;  // finished, not yet flushed
    std::vector<std::string> replaced;   // the job's earlier files its new output leaves out
    std::string manifestLine;            // empty without a manifest
    std::optional<CustomerRecord> customer;
};

// How a job of a closed group ended: `error` empty when its files are in place and on disk.
struct GroupedEnd {
    FinishedJob finished;
    std::string error;
};

// A group closes when it holds this many jobs or bytes, or its first job waited this long (so
// an interrupt costs little work done again), and when the batch ends.
struct GroupLimits {
    std::size_t jobs = 64;
    std::uint64_t bytes = 32u << 20u;
    std::chrono::milliseconds age{250};
};

class OutputGroup {
public:
    // manifest: null without one.
    explicit OutputGroup(ManifestWriter* manifest, GroupLimits limits = {});

    void add(FinishedJob job);
    bool empty() const { return jobs_.empty(); }
    bool full() const;
    // Puts the group in place as the header says and empties it.
    std::vector<GroupedEnd> close();

private:
    void flushFiles(std::vector<GroupedEnd>& ends);
    void writeManifest(std::vector<GroupedEnd>& ends);
    static void rename(std::vector<GroupedEnd>& ends);
    static void flushFolders(std::vector<GroupedEnd>& ends);

    ManifestWriter* manifest_;
    GroupLimits limits_;
    std::vector<FinishedJob> jobs_;
    std::uint64_t bytes_ = 0;
    std::chrono::steady_clock::time_point opened_;
};

// For the fault tests' own build of the program: runs in a worker between a group's flush and
// its renames.
void setAfterGroupFlush(void (*hook)());

}  // namespace bp::exporter
