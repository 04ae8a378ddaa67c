#pragma once
// The passwords, signing key and seal an e-statement run reads from the files its options name,
// once, before the workers start (they inherit them). Secrets never come from the command line
// and never appear in a message.
#include <memory>
#include <optional>
#include <string>

#include "export/ExportOptions.h"
#include "export/UserPasswordFile.h"
#include "pdf/PdfSignature.h"
#include "pdf/PdfSigningKey.h"

namespace bp::exporter {

inline constexpr const char* kSignPassVariable = "BILLPRINT_SIGN_PASS";
// Files that hold customers' personal data: the owner's alone.
inline constexpr unsigned kPersonalDataMode = 0600;
// Shortest owner password accepted, in characters.
inline constexpr int kMinOwnerPasswordChars = 12;

struct EstatementSecrets {
    std::string ownerPassword;                      // prepared for the PDF, UTF-8
    std::optional<UserPasswordFile> userPasswords;  // --user-password-file
    std::unique_ptr<pdf::PdfSigningKey> signingKey;
    std::optional<pdf::SignatureSeal> seal;
};

// Reads what the options ask for into options.secrets. Throws bp::Error with a message for the
// operator (the batch then exits as for bad options).
void loadEstatementSecrets(ExportOptions& options);
// Makes the manifest file when asked for and it is not there (its folder must exist); an
// existing one is appended to. Throws bp::Error.
void startManifest(const ExportOptions& options);

}  // namespace bp::exporter
