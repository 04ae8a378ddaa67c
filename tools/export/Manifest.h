#pragma once
// The manifest of a batch: one JSON line per job, appended by the worker that ran it the moment
// the job ends (so the lines stand in the order jobs complete) and on disk before the worker
// reports the job done, so before the batch's summary. A job whose worker died, or that no
// worker could take, gets its failure line from the batch.
//
// {"job":"jobs/0815.txt","ok":true,"report":"statement","pages":2,
//  "files":[{"file":"out/0815.pdf","bytes":60123,"sha256":"..."}],
//  "name":"...","fund_account":"...","id_masked":"110***************","email":"..."}
// id_masked keeps at most the first three characters and none that a password comes from.
// A name that is not UTF-8 is written with U+FFFD for its stray bytes and, exactly, as
// "job_base64" / "file_base64".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/export/CustomerFacts.h"

namespace bp::exporter {

struct ManifestEntry {
    std::string jobFile;             // bytes, as given
    std::vector<std::string> files;  // output paths, bytes
    std::optional<CustomerFacts> customer;
    int pages = 0;
    bool ok = false;
    std::string message;  // UTF-8, for a failure
};

std::string manifestLine(const ManifestEntry& entry);

// A JSON string of text: UTF-8 kept, control characters escaped, stray bytes as U+FFFD.
std::string jsonString(std::string_view text);
bool isUtf8(std::string_view text);

// SHA-256 of a file, lower-case hex. Throws bp::Error when it cannot be read.
std::string sha256OfFile(const std::string& path);

class ManifestWriter {
public:
    // Appends to an existing file (the batch made it empty). Throws bp::Error.
    explicit ManifestWriter(const std::string& path);
    ~ManifestWriter();
    ManifestWriter(const ManifestWriter&) = delete;
    ManifestWriter& operator=(const ManifestWriter&) = delete;

    // One write, then to disk. Throws bp::Error.
    void append(const std::string& line);

private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace bp::exporter
