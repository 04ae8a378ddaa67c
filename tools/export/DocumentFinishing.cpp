/*
 * Prepares the encryption, signs the PDF and writes the manifest line for one job at a time.
 * beginJob reads the customer, finishPdf rewrites a finished PDF with its signature, and
 * recordExported or record adds the line. State passes between these calls in customer_,
 * encryption_ and recorded_, so beginJob has to come first for each job and record last. The
 * scaled seal is made once and serves all jobs.
 */
#include "tools/export/DocumentFinishing.h"

#include <fstream>
#include <iterator>
#include <utility>

#include "pdf/DocumentSecurityStore.h"
#include "pdf/PdfSignature.h"
#include "text/Error.h"
#include "text/Gbk.h"
#include "tools/export/EstatementSecrets.h"
#include "tools/export/IdentityPassword.h"
#include "tools/export/JobExporter.h"

namespace bp::exporter {
namespace {

std::string readWhole(const std::string& path) {
    // Opened at the end, so tellg gives the size the buffer needs before the read starts again
    // from 0.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(in ? static_cast<std::size_t>(in.tellg()) : 0, '\0');
    if (!in || !in.seekg(0) || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        throw Error("Cannot read file " + path + " to sign it");
    return bytes;
}

void writeWhole(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the last bytes, so a write that fails only then is still caught by the test
    // below.
    out.close();
    if (!out) throw Error("Cannot write file " + path);
}

// 300 dpi on the page: enough for a seal in print, a template pixel being 1/96 inch.
constexpr double kSealPixelsPerTemplatePixel = 3;

// The seal at a print resolution for its box, not at whatever size its file has. Made in the
// worker: Qt's scaling starts threads, which a fork would not carry over.
std::optional<SignatureSeal> scaledSeal(const ExportOptions& options) {
    if (!options.secrets || !options.secrets->seal) return std::nullopt;
    SignatureSeal seal = *options.secrets->seal;
    // A box of 100 by 50 allows 300 by 150 pixels: a 1200 by 1200 picture shrinks to 150 by 150,
    // and one of 200 by 100 keeps its size.
    const QSize most(static_cast<int>(seal.box.width() * kSealPixelsPerTemplatePixel),
                     static_cast<int>(seal.box.height() * kSealPixelsPerTemplatePixel));
    if (seal.image.width() > most.width() || seal.image.height() > most.height())
        seal.image = seal.image.scaled(most, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return seal;
}

}  // namespace

DocumentFinishing::DocumentFinishing(const ExportOptions& options)
    : options_(options), seal_(scaledSeal(options)) {
    if (!options.manifestFile.empty()) manifest_ = std::make_unique<ManifestWriter>(options.manifestFile);
}

void DocumentFinishing::beginJob(const LineStore& lines) {
    // Cleared before anything can throw, so a job that fails here is not recorded with the
    // previous job's customer.
    customer_.reset();
    encryption_.reset();
    if (!options_.encrypt && !manifest_) return;
    customer_ = customerFactsOf(lines, options_.separator, options_.quote);
    if (options_.encrypt) {
        const std::string password = userPassword();
        // Equal passwords would give the customer the owner's rights over the document.
        if (password == options_.secrets->ownerPassword)
            throw Error("The customer's password is the owner password");
        encryption_.emplace(password, options_.secrets->ownerPassword, PdfPermissions::PrintAndAccessibility);
    }
}

std::string DocumentFinishing::userPassword() const {
    // A password file, when loaded, takes precedence over the identity number.
    if (const auto& file = options_.secrets->userPasswords)
        return file->passwordFor(gbkToUtf8(customer_->fundAccount));
    return identityPassword(gbkToUnicode(customer_->identityNumber)).password;
}

void DocumentFinishing::finishPdf(const std::string& path) const {
    if (!options_.secrets || !options_.secrets->signingKey) return;
    std::string bytes = readWhole(path);
    const auto& seal = seal_;
    // PDF/A-1 allows no soft masks: there the seal is laid on white.
    const ImageAlpha sealAlpha =
        options_.archive == PdfArchive::A1b ? ImageAlpha::FlattenOnWhite : ImageAlpha::Keep;
    signPdf(bytes, {*options_.secrets->signingKey, seal ? &*seal : nullptr, encryption(), sealAlpha});
    // Validation data comes after signing, since it belongs to the signature already in the bytes.
    if (const auto& validation = options_.secrets->validationData)
        addValidationData(bytes, *validation, encryption());
    writeWhole(path, bytes);
}

void DocumentFinishing::recordExported(const ExportJob& job, int pages,
                                       const std::vector<std::string>& finalPaths,
                                       const std::vector<std::string>& scratchPaths) {
    if (!manifest_) return;
    const ManifestEntry entry{job.jobFile, finalPaths, customer_, pages, true, {}, scratchPaths};
    manifest_->append(manifestLine(entry));
    // Set only once the line is written: if append throws, record still tries to write one for the
    // job.
    recorded_ = true;
}

void DocumentFinishing::record(const ExportJob& job, JobOutcome& outcome) {
    // Read and reset in one step, so the flag cannot carry over into the next job. A failed
    // outcome gets its line even when recordExported already wrote one.
    const bool recorded = std::exchange(recorded_, false);
    if (!manifest_ || (outcome.ok && recorded)) {
        customer_.reset();
        return;
    }
    // A job whose line cannot be written counts as failed, even if its documents were made.
    try {
        manifest_->append(manifestLine(
            {job.jobFile, outcome.files, customer_, outcome.pages, outcome.ok, outcome.message, {}}));
    } catch (const Error& error) {
        outcome.ok = false;
        outcome.message = gbkToUtf8(error.message());
    }
    customer_.reset();
}

}  // namespace bp::exporter
