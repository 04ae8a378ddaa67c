#pragma once
// What an e-statement run does to each job beside rendering it: the owner's encryption, the
// company's signature and the manifest line. One per worker, as its JobExporter.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export/CustomerFacts.h"
#include "export/ExportOptions.h"
#include "export/Manifest.h"
#include "pdf/PdfEncryption.h"
#include "pdf/PdfSignature.h"

namespace bp {
class LineStore;
}

namespace bp::exporter {

struct ExportJob;
struct JobOutcome;

class DocumentFinishing {
public:
    // options.secrets must be loaded when the options ask for encryption or a signature.
    explicit DocumentFinishing(const ExportOptions& options);

    // Reads the customer; with --encrypt, makes this document's keys. Throws bp::Error when the
    // record has no password to give (the job then fails: no file is written unencrypted).
    void beginJob(const LineStore& lines);
    // The encryption for the document being written, or none.
    const pdf::PdfEncryption* encryption() const { return encryption_ ? &*encryption_ : nullptr; }
    // Signs a written PDF in place, when asked to. Throws bp::Error.
    void finishPdf(const std::string& path) const;
    // The manifest line of a job whose files are made and not yet renamed into place (read at
    // `scratchPaths`, named by `finalPaths`), when asked for. Throws bp::Error when the manifest
    // cannot take it: the job then fails and its earlier output stays.
    void recordExported(const ExportJob& job, int pages, const std::vector<std::string>& finalPaths,
                        const std::vector<std::string>& scratchPaths);
    // The manifest line of a job that failed (after its exported line, if the renames failed);
    // a manifest that cannot be written fails the job.
    void record(const ExportJob& job, JobOutcome& outcome);

private:
    // The customer's password from the file or the identity number. Throws bp::Error.
    std::string userPassword() const;

    const ExportOptions& options_;
    std::unique_ptr<ManifestWriter> manifest_;
    std::optional<CustomerFacts> customer_;
    std::optional<pdf::PdfEncryption> encryption_;
    std::optional<pdf::SignatureSeal> seal_;  // scaled to its box
    bool recorded_ = false;                   // the job's exported line is written
};

}  // namespace bp::exporter
