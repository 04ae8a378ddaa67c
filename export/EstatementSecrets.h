#pragma once
// The passwords, signing key and seal an e-statement run reads from the files its options name,
// once, before the workers start (they inherit them). Secrets never come from the command line
// and never appear in a message.
#include <memory>
#include <optional>
#include <string>

#include "export/ExportOptions.h"
#include "export/UserPasswordFile.h"
#include "pdf/DocumentSecurityStore.h"
#include "pdf/PdfSignature.h"
#include "pdf/PdfSigningKey.h"

namespace bp::exporter {

inline constexpr const char* kSignPassVariable = "BILLPRINT_SIGN_PASS";
// Shortest owner password accepted, in characters.
inline constexpr int kMinOwnerPasswordChars = 12;

struct EstatementSecrets {
    std::string ownerPassword;                      // prepared for the PDF, UTF-8
    std::optional<UserPasswordFile> userPasswords;  // --user-password-file
    std::unique_ptr<pdf::PdfSigningKey> signingKey;
    std::optional<pdf::SignatureSeal> seal;
    std::optional<pdf::ValidationData> validationData;  // with --tsa: fetched once, for every PDF
};

// Reads what the options ask for into options.secrets. Throws bp::Error with a message for the
// operator (the batch then exits as for bad options).
void loadEstatementSecrets(ExportOptions& options);
// With --manifest-exists refuse, the line that refuses a manifest that is there; else empty.
std::string existingManifestFault(const ExportOptions& options);
// Makes the manifest file when asked for and it is not there (its folder must exist), with
// --mode's permissions; an existing one is appended to. Throws bp::Error.
void startManifest(const ExportOptions& options);

}  // namespace bp::exporter
