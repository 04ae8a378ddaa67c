#include "export/DocumentFinishing.h"

#include <utility>

#include "export/EstatementSecrets.h"
#include "export/IdentityPassword.h"
#include "export/JobExporter.h"
#include "pdf/DocumentSecurityStore.h"
#include "pdf/FinishedPdf.h"
#include "pdf/PdfSignature.h"
#include "text/Error.h"
#include "text/Gbk.h"

namespace bp::exporter {
namespace {

// 300 dpi on the page: enough for a seal in print, a template pixel being 1/96 inch.
constexpr double kSealPixelsPerTemplatePixel = 3;

// The seal at a print resolution for its box, not at whatever size its file has. Made in the
// worker: Qt's scaling starts threads, which a fork would not carry over.
std::optional<pdf::SignatureSeal> scaledSeal(const ExportOptions& options) {
    if (!options.secrets || !options.secrets->seal) return std::nullopt;
    pdf::SignatureSeal seal = *options.secrets->seal;
    const QSize most(static_cast<int>(seal.box.width() * kSealPixelsPerTemplatePixel),
                     static_cast<int>(seal.box.height() * kSealPixelsPerTemplatePixel));
    if (seal.image.width() > most.width() || seal.image.height() > most.height())
        seal.image = seal.image.scaled(most, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return seal;
}

// PDF/A-1 allows no soft masks: there the seal is laid on white.
pdf::ImageAlpha sealAlphaFor(const ExportOptions& options) {
    return options.archive == pdf::PdfArchive::A1b ? pdf::ImageAlpha::FlattenOnWhite : pdf::ImageAlpha::Keep;
}

}  // namespace

DocumentFinishing::DocumentFinishing(const ExportOptions& options)
    : options_(options), seal_(scaledSeal(options)) {
    // Converted and deflated here, once a worker, not once a document.
    if (seal_) sealPixels_ = pdf::ImageStreams().of(seal_->image, sealAlphaFor(options));
    if (!options.manifestFile.empty()) manifest_ = std::make_unique<ManifestWriter>(options.manifestFile);
}

void DocumentFinishing::beginJob(const CustomerRecord& customer) {
    customer_.reset();
    encryption_.reset();
    if (!options_.encrypt && !manifest_) return;
    customer_ = customer;
    if (options_.encrypt) {
        const std::string password = userPassword();
        if (password == options_.secrets->ownerPassword)
            throw Error("The customer's password is the owner password");
        encryption_.emplace(password, options_.secrets->ownerPassword,
                            pdf::PdfPermissions::PrintAndAccessibility);
    }
}

std::string DocumentFinishing::userPassword() const {
    if (const auto& file = options_.secrets->userPasswords)
        return file->passwordFor(gbkToUtf8(customer_->fundAccount()));
    return identityPassword(gbkToUnicode(customer_->identityNumber())).password;
}

pdf::KeepWritten DocumentFinishing::keepWritten() const {
    return options_.secrets && options_.secrets->signingKey ? pdf::KeepWritten::ForUpdate
                                                            : pdf::KeepWritten::No;
}

void DocumentFinishing::finishPdf(ScratchFile& file, pdf::FinishedPdf written) const {
    if (keepWritten() != pdf::KeepWritten::ForUpdate) return;
    const std::size_t unsigned_ = written.bytes.size();
    pdf::signPdf(written, {*options_.secrets->signingKey, seal_ ? &*seal_ : nullptr, encryption(),
                           sealAlphaFor(options_), sealPixels_ ? &*sealPixels_ : nullptr});
    if (const auto& validation = options_.secrets->validationData)
        pdf::addValidationData(written, *validation, encryption());
    // The signature is an update after the file's own bytes: only it is written, through the
    // file's device, so a failure says what the system said as any other write does.
    const std::string& bytes = written.bytes;
    file.device().write(bytes.data() + unsigned_, static_cast<qint64>(bytes.size() - unsigned_));
    file.writeOut();
}

std::string DocumentFinishing::exportedLine(const ExportJob& job, int pages,
                                            const std::vector<std::string>& finalPaths,
                                            const std::vector<std::string>& scratchPaths) const {
    if (!manifest_) return {};
    return manifestLine({job.jobFile, finalPaths, customer_, pages, true, {}, scratchPaths});
}

void DocumentFinishing::record(const ExportJob& job, JobOutcome& outcome) {
    record(job, outcome, customer_);
    customer_.reset();
}

void DocumentFinishing::record(const ExportJob& job, JobOutcome& outcome,
                               const std::optional<CustomerRecord>& customer) {
    if (!manifest_ || outcome.ok) return;
    try {
        manifest_->append(manifestLine({job.jobFile, {}, customer, 0, false, outcome.message, {}}));
    } catch (const Error& error) {
        outcome.message = error.message();
    }
}

}  // namespace bp::exporter
