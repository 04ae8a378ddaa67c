/*
 * Reads the passwords, signing key and seal picture that the options name and hangs them on the
 * options as one shared object, and creates the manifest empty. Everything is read before
 * options.secrets is set, so an unreadable file throws and leaves the options as they were.
 */
#include "tools/export/EstatementSecrets.h"

#include <QImage>
#include <QString>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "text/Error.h"

namespace bp::exporter {
namespace {

// A secret file's first line, without its line end.
std::string firstLineOf(const std::string& path, const std::string& what) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error("Cannot read the " + what + " file " + path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Works without a newline too, as substr then takes the whole text. "abc\r\nnote" gives "abc";
    // spaces are kept as part of the secret.
    text = text.substr(0, text.find('\n'));
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.empty()) throw Error("The " + what + " file " + path + " is empty");
    return text;
}

std::string signingPassphrase(const ExportOptions& options) {
    // The file wins over the environment variable, which is read only when no file is named.
    if (!options.signPassFile.empty()) return firstLineOf(options.signPassFile, "passphrase");
    const char* fromEnvironment = std::getenv(kSignPassVariable);
    if (!fromEnvironment) {
        throw Error(std::string("--sign needs its passphrase from --sign-pass-file or ") + kSignPassVariable);
    }
    return fromEnvironment;
}

SignatureSeal sealOf(const ExportOptions& options) {
    SignatureSeal seal;
    if (!seal.image.load(QString::fromLocal8Bit(options.signImageFile)))
        throw Error("Cannot read the seal picture " + options.signImageFile);
    // signBox must be set here; combinationError lets a seal picture through only together with a
    // box.
    const auto& box = *options.signBox;
    seal.box = QRectF(box[0], box[1], box[2], box[3]);
    return seal;
}

}  // namespace

void loadEstatementSecrets(ExportOptions& options) {
    auto secrets = std::make_shared<EstatementSecrets>();
    if (options.encrypt) secrets->ownerPassword = firstLineOf(options.ownerPasswordFile, "owner password");
    if (!options.signKeyFile.empty()) {
        std::string passphrase = signingPassphrase(options);
        secrets->signingKey = std::make_unique<PdfSigningKey>(options.signKeyFile, passphrase);
        std::fill(passphrase.begin(), passphrase.end(), '\0');
        if (!options.signImageFile.empty()) secrets->seal = sealOf(options);
    }
    options.secrets = std::move(secrets);
}

void startManifest(const ExportOptions& options) {
    if (options.manifestFile.empty()) return;
    // Truncating drops the lines of an earlier run, so this has to happen before any job appends
    // its own.
    std::ofstream manifest(options.manifestFile, std::ios::binary | std::ios::trunc);
    if (!manifest) throw Error("Cannot create the manifest " + options.manifestFile);
}

}  // namespace bp::exporter
