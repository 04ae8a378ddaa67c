#pragma once
// The manifest of a batch: one JSON line per job, appended by the worker that ran it: a failed
// job's when it fails, an exported one's with its group, before the group's renames (so the
// lines stand in the order jobs complete), and on disk before the worker reports the job done,
// so before the batch's summary. A job whose worker died, or that no
// worker could take, gets its failure line from the batch.
//
// {"job":"/data/jobs/0815.txt","ok":true,"report":"statement","pages":2,
//  "files":[{"file":"/data/out/0815.pdf","bytes":60123,"sha256":"..."}],
//  "name":"...","fund_account":"...","id_masked":"110***************","email":"..."}
// id_masked keeps at most the first three characters and none that a password comes from.
// Paths are absolute. A name that is not UTF-8 is written with U+FFFD for its stray bytes and, exactly, as
// "job_base64" / "file_base64".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/ExportOptions.h"
#include "job/CustomerRecord.h"

namespace bp::exporter {

struct ManifestEntry {
    std::string jobFile;             // bytes, as given
    std::vector<std::string> files;  // output paths, bytes
    std::optional<CustomerRecord> customer;
    int pages = 0;
    bool ok = false;
    std::string message;  // UTF-8, for a failure
    // Where each file's bytes are read while they are not yet at their paths (the line is
    // written before the renames); empty: at the paths.
    std::vector<std::string> contents;
};

std::string manifestLine(const ManifestEntry& entry);

// The record that ends each run's lines, so the mail system knows the run is complete (or was
// interrupted) and with which options its files were made:
// {"summary":true,"exported":3,"failed":0,"not_done":0,"interrupted":false,
//  "print_date":"20090305","options":{...}}
struct RunSummary {
    int exported = 0;
    int failed = 0;
    int notDone = 0;
    bool interrupted = false;
    std::string printDate;
    std::string options;  // a JSON object
};
std::string summaryLine(const RunSummary& summary);
// The options that shape the files, as summaryLine's JSON object.
std::string manifestOptions(const ExportOptions& options);

// A path as the manifest writes it: absolute, from the current folder.
std::string absolutePath(const std::string& path);

// A JSON string of text: UTF-8 kept, control characters escaped, stray bytes as U+FFFD.
std::string jsonString(std::string_view text);
bool isUtf8(std::string_view text);

// SHA-256 of a file, lower-case hex. Throws bp::Error when it cannot be read.
std::string sha256OfFile(const std::string& path);

class ManifestWriter {
public:
    // Appends to an existing file (the batch made it, or keeps the lines of earlier runs).
    // Throws bp::Error.
    explicit ManifestWriter(const std::string& path);
    ~ManifestWriter();
    ManifestWriter(const ManifestWriter&) = delete;
    ManifestWriter& operator=(const ManifestWriter&) = delete;

    // One write, then to disk unless the caller flushes a group of lines with flush().
    // Throws bp::Error.
    enum class Flush { Now, Later };
    void append(const std::string& line, Flush when = Flush::Now);
    void flush();

private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace bp::exporter
