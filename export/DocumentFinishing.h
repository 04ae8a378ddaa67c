#pragma once
// What an e-statement run does to each job beside rendering it: the owner's encryption, the
// company's signature and the manifest line. One per worker, as its JobExporter.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export/ExportOptions.h"
#include "export/Manifest.h"
#include "export/OutputFiles.h"
#include "job/CustomerRecord.h"
#include "pdf/FinishedPdf.h"
#include "pdf/ImageStreams.h"
#include "pdf/PdfEncryption.h"
#include "pdf/PdfFile.h"
#include "pdf/PdfSignature.h"

namespace bp::exporter {

struct ExportJob;
struct JobOutcome;

class DocumentFinishing {
public:
    // options.secrets must be loaded when the options ask for encryption or a signature.
    explicit DocumentFinishing(const ExportOptions& options);

    // Keeps the customer; with --encrypt, makes this document's keys. Throws bp::Error when the
    // record has no password to give (the job then fails: no file is written unencrypted).
    void beginJob(const CustomerRecord& customer);
    // The encryption for the document being written, or none.
    const pdf::PdfEncryption* encryption() const { return encryption_ ? &*encryption_ : nullptr; }
    // Whether the PDF writer keeps what it wrote, for a signature to be appended.
    pdf::KeepWritten keepWritten() const;
    // Signs the PDF just written, when asked to: its update goes after what the file holds.
    // Throws bp::Error.
    void finishPdf(ScratchFile& file, pdf::FinishedPdf written) const;
    // The manifest line of a job whose files are made and not yet renamed into place (read at
    // `scratchPaths`, named by `finalPaths`); empty without a manifest.
    std::string exportedLine(const ExportJob& job, int pages, const std::vector<std::string>& finalPaths,
                             const std::vector<std::string>& scratchPaths) const;
    // The customer of the job being written, once read.
    const std::optional<CustomerRecord>& customer() const { return customer_; }
    // The manifest, or null; its lines of exported jobs are written with their group.
    ManifestWriter* manifest() const { return manifest_.get(); }
    // Ends the job: the manifest line of a job that failed (after its exported line, if its
    // renames failed); a manifest that cannot be written fails the job.
    void record(const ExportJob& job, JobOutcome& outcome);
    // The same for a job of a group, whose customer is no longer the one being written.
    void record(const ExportJob& job, JobOutcome& outcome, const std::optional<CustomerRecord>& customer);

private:
    // The customer's password from the file or the identity number. Throws bp::Error.
    std::string userPassword() const;

    const ExportOptions& options_;
    std::unique_ptr<ManifestWriter> manifest_;
    std::optional<CustomerRecord> customer_;
    std::optional<pdf::PdfEncryption> encryption_;
    std::optional<pdf::SignatureSeal> seal_;      // scaled to its box
    std::optional<pdf::ImageStream> sealPixels_;  // seal_ converted and deflated, for every document
};

}  // namespace bp::exporter
