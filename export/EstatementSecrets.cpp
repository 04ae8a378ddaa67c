/*
 * Reads the files an e-statement run depends on and prepares its manifest. loadEstatementSecrets
 * gathers everything in a fresh EstatementSecrets and hands it to the options in its last step, so
 * a load that throws leaves options.secrets as it was. For the manifest, existingManifestFault
 * only looks and answers with text, while startManifest creates or opens the file and throws.
 */
#include "export/EstatementSecrets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QString>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>

#include "pdf/PasswordPrep.h"
#include "pdf/TimestampAuthority.h"
#include "text/Error.h"

namespace bp::exporter {
namespace {

// A secret file's bytes. A folder or a file that cannot be read gives one line naming it.
std::string secretFile(const std::string& path, const std::string& what) {
    // Asked first because a folder can open as a stream and fail only at the read. A stat that
    // fails is no error here: the open below meets the same trouble and reports it.
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        throw Error("The " + what + " file ", path, " is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Error("Cannot read the " + what + " file ", path, std::string(": ") + std::strerror(errno));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw Error("Cannot read the " + what + " file ", path, std::string(": ") + std::strerror(errno));
    return text;
}

// A secret file's first line, without its line end.
std::string firstLineOf(const std::string& path, const std::string& what) {
    std::string text = secretFile(path, what);
    // Without a line feed find gives npos and the whole text is kept. Blanks stay, as they may
    // belong to a passphrase.
    text = text.substr(0, text.find('\n'));
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.empty()) throw Error("The " + what + " file ", path, " is empty");
    return text;
}

// The owner password: UTF-8 (a BOM skipped), its first line without trailing blanks, prepared
// as a reader prepares what is typed; long enough, and no customer's password.
std::string ownerPasswordOf(const ExportOptions& options, const std::optional<UserPasswordFile>& users) {
    const std::string& path = options.ownerPasswordFile;
    const std::string text = withoutBom(secretFile(path, "owner password"));
    if (!isUtf8Text(text)) throw Error("The owner password file ", path, " is not UTF-8 text");
    const std::string_view line = withoutTrailingBlanks(std::string_view(text).substr(0, text.find('\n')));
    if (line.empty()) throw Error("The owner password file ", path, " is empty");
    std::string password;
    try {
        password = pdf::saslPrep(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    } catch (const Error& error) {
        throw Error::fromUtf8("The owner password file ", path, ": " + error.message());
    }
    // Counted in code points after preparation, not in bytes: twelve Chinese characters are 36
    // bytes of UTF-8 and count as 12, and toUcs4 keeps a surrogate pair from counting twice.
    if (QString::fromStdString(password).toUcs4().size() < kMinOwnerPasswordChars)
        throw Error("The owner password in ", path,
                    " is shorter than " + std::to_string(kMinOwnerPasswordChars) + " characters");
    // A customer holding the owner password would have owner rights on the run's documents.
    // Passwords made from identity numbers are not known yet; DocumentFinishing::beginJob compares
    // each document's own.
    if (users && users->holds(password))
        throw Error("The owner password in ", path, " is a customer's password too");
    return password;
}

// The file wins over the environment variable. An empty first line is refused, while a variable
// that is set but empty is passed on as an empty passphrase.
std::string signingPassphrase(const ExportOptions& options) {
    if (!options.signPassFile.empty()) return firstLineOf(options.signPassFile, "passphrase");
    const char* fromEnvironment = std::getenv(kSignPassVariable);
    if (!fromEnvironment) {
        throw Error(std::string("--sign needs its passphrase from --sign-pass-file or ") + kSignPassVariable);
    }
    return fromEnvironment;
}

// Needs signBox set: combinationError lets a seal picture through only together with its box.
pdf::SignatureSeal sealOf(const ExportOptions& options) {
    pdf::SignatureSeal seal;
    if (!seal.image.load(QString::fromLocal8Bit(options.signImageFile)))
        throw Error("Cannot read the seal picture ", options.signImageFile);
    const auto& box = *options.signBox;
    seal.box = QRectF(box[0], box[1], box[2], box[3]);
    return seal;
}

}  // namespace

void loadEstatementSecrets(ExportOptions& options) {
    auto secrets = std::make_shared<EstatementSecrets>();
    if (!options.userPasswordFile.empty()) {
        try {
            secrets->userPasswords.emplace(secretFile(options.userPasswordFile, "user password"));
        } catch (const Error& error) {
            // The folder message already opens with the file and goes on unchanged; a complaint
            // about the contents gets the file's name put in front.
            if (error.message().starts_with("The user password file")) throw;
            throw Error::fromUtf8("The user password file ", options.userPasswordFile,
                                  ": " + error.message());
        }
    }
    // After the user passwords, because the owner password is checked against them.
    if (options.encrypt) secrets->ownerPassword = ownerPasswordOf(options, secrets->userPasswords);
    if (!options.signKeyFile.empty()) {
        std::string passphrase = signingPassphrase(options);
        secrets->signingKey = std::make_unique<pdf::PdfSigningKey>(
            pdf::SignerFiles{options.signKeyFile, options.signChainFile}, passphrase, std::time(nullptr));
        std::fill(passphrase.begin(), passphrase.end(), '\0');
        // The authority and the responders answer before any job: one that fails stops the batch.
        if (!options.tsaUrl.empty()) {
            secrets->signingKey->timestampWith(std::make_unique<pdf::TimestampAuthority>(options.tsaUrl));
            secrets->validationData = secrets->signingKey->validationData(options.ocspUrl);
        }
        if (!options.signImageFile.empty()) secrets->seal = sealOf(options);
    }
    options.secrets = std::move(secrets);
}

std::string existingManifestFault(const ExportOptions& options) {
    // lstat does not follow a link, so a dangling one counts as a manifest that is there, in step
    // with O_EXCL in startManifest.
    struct stat status {};
    if (options.manifestFile.empty() || options.existingManifest != ExistingManifest::Refuse ||
        ::lstat(options.manifestFile.c_str(), &status) != 0)
        return {};
    return "The manifest " + options.manifestFile + " exists already (--manifest-exists refuse)";
}

void startManifest(const ExportOptions& options) {
    if (options.manifestFile.empty()) return;
    const std::string& path = options.manifestFile;
    constexpr int kFlags = O_WRONLY | O_APPEND | O_CLOEXEC;
    // O_EXCL tells a file made here from one that was there, so fchmod below touches only a new
    // file and an existing one keeps its permissions.
    int fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, options.fileMode);
    if (fd >= 0) {
        // Exactly --mode, whatever the umask takes away.
        if (::fchmod(fd, options.fileMode) != 0) {
            // Saved first, since close may overwrite errno.
            const int error = errno;
            ::close(fd);
            throw Error("Cannot open the manifest ", path, std::string(": ") + std::strerror(error));
        }
    } else if (errno == EEXIST && options.existingManifest == ExistingManifest::Refuse) {
        throw Error(existingManifestFault(options));
    } else if (errno == EEXIST) {
        // Kept, not emptied: the lines of earlier runs stay, each run ending with its summary.
        fd = ::open(path.c_str(), kFlags);
    }
    if (fd < 0) throw Error("Cannot open the manifest ", path, std::string(": ") + std::strerror(errno));
    ::close(fd);
}

}  // namespace bp::exporter
