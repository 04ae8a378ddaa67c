/*
 * Turns the outcome of a job or a whole run into one line of JSON and appends it to a file that
 * several workers share. manifestLine and summaryLine build the text, passing free text through
 * jsonString so the line stays valid JSON whatever bytes a name holds. For an exported job the
 * files are opened again for size and SHA-256, so their bytes must be complete by then.
 * ManifestWriter only appends finished lines: it takes a file lock, writes, undoes a partial write
 * and reports failure by throwing.
 */
#include "export/Manifest.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <QByteArray>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "export/IdentityPassword.h"
#include "text/Error.h"
#include "text/Gbk.h"
#include "text/HexDigits.h"
#include "text/SystemMessage.h"

namespace bp::exporter {
namespace {

// Length of the UTF-8 sequence at text[pos], or 0 when it is not one.
std::size_t utf8Length(std::string_view text, std::size_t pos) {
    // The cast matters where char is signed: a byte such as 0xE4 would otherwise be negative and
    // pass the test for plain ASCII.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    std::size_t length = 0;
    // minimum is the smallest code point that needs this many bytes. It catches overlong forms: C0
    // AF decodes to 0x2F, below 0x80, and is refused.
    unsigned minimum = 0, value = 0;
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else
        return 0;
    // A sequence cut off by the end of the text is refused before its missing bytes would be read.
    if (pos + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) return 0;
        // Each following byte adds six bits: E4 BD A0 gives 0x4, then 0x13D, then 0x4F60.
        value = (value << 6) | (byte(pos + i) & 0x3F);
    }
    // Surrogates (D800 to DFFF) are not characters in UTF-8, even when their bytes are well
    // formed.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    return length;
}

std::string base64(std::string_view bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toBase64().toStdString();
}

// "key":"text", and "key_base64":"..." beside it when text is not UTF-8.
void appendName(std::string& out, std::string_view key, std::string_view name) {
    // The readable name comes first in either case. For a name with stray bytes it is lossy, so a
    // reader that must open the file has to decode the base64 one.
    out += jsonString(key) + ":" + jsonString(name);
    if (!isUtf8(name)) out += "," + jsonString(std::string(key) + "_base64") + ":\"" + base64(name) + "\"";
}

const char* reportName(ReportKind kind) {
    return kind == ReportKind::Statement ? "statement" : "confirmation";
}

// The identity number by none of the characters a password comes from.
std::string maskedIdentity(const CustomerRecord& customer) {
    return passwordSafeMask(gbkToUnicode(customer.identityNumber())).toStdString();
}

// Every field starts with a comma, so the caller must already have written one into the object.
// The record's text is GBK and is converted before it is escaped.
void appendCustomer(std::string& out, const CustomerRecord& customer) {
    out += ",\"report\":" + jsonString(reportName(customer.kind()));
    out += ",\"name\":" + jsonString(gbkToUtf8(customer.name()));
    out += ",\"fund_account\":" + jsonString(gbkToUtf8(customer.fundAccount()));
    out += ",\"id_masked\":" + jsonString(maskedIdentity(customer));
    out += ",\"email\":" + jsonString(gbkToUtf8(customer.email()));
}

}  // namespace

// Empty text counts as UTF-8.
bool isUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = utf8Length(text, pos);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = utf8Length(text, pos);
        if (length == 0) {
            out += "\xEF\xBF\xBD";  // U+FFFD
            // Only the one bad byte is skipped, so a good character right after it survives: 41 FF
            // 42 becomes A, U+FFFD, B.
            ++pos;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            appendHexDigits(out, text.substr(pos, 1), HexCase::Lower);
        } else {
            out.append(text.substr(pos, length));
        }
        pos += length;
    }
    return out + "\"";
}

std::string sha256OfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The smart pointer frees the digest context on the throwing path too.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!in || !context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        throw Error("Cannot read file ", path, " for its checksum");
    char buffer[65536];
    // The last block is usually short, which makes read() report failure although bytes arrived;
    // gcount() keeps them. A file of 70000 bytes is hashed as 65536, then 4464, and the next pass
    // gets 0 and ends.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        EVP_DigestUpdate(context.get(), buffer, static_cast<std::size_t>(in.gcount()));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_DigestFinal_ex(context.get(), digest, &length);
    return hexDigits(std::string_view(reinterpret_cast<const char*>(digest), length), HexCase::Lower);
}

std::string absolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // The path is tidied as text only: "/a/b/../c" becomes "/a/c", with no look at symbolic links
    // or at whether the file exists. When the current folder can't be had, the path stays as
    // given.
    return error ? path : absolute.lexically_normal().string();
}

std::string summaryLine(const RunSummary& summary) {
    return "{\"summary\":true,\"exported\":" + std::to_string(summary.exported) +
           ",\"failed\":" + std::to_string(summary.failed) +
           ",\"not_done\":" + std::to_string(summary.notDone) +
           ",\"interrupted\":" + (summary.interrupted ? "true" : "false") +
           ",\"print_date\":" + jsonString(summary.printDate) + ",\"options\":" + summary.options + "}\n";
}

// Of passwords, key and seal image, only the kind or the presence is recorded, not the value or
// the path.
std::string manifestOptions(const ExportOptions& options) {
    const auto flag = [](bool on) { return on ? std::string("true") : std::string("false"); };
    std::string archive = "none";
    if (options.archive == pdf::PdfArchive::A2b) archive = "2b";
    if (options.archive == pdf::PdfArchive::A1b) archive = "1b";
    std::string out = "{\"format\":";
    // The resolution is written for PNG alone, since it is recorded as part of that format's
    // choice.
    out += options.format == OutputFormat::Png ? "\"png\",\"dpi\":" + std::to_string(options.dpi) : "\"pdf\"";
    out += ",\"pdfa\":\"" + archive + "\",\"encrypt\":" + flag(options.encrypt);
    if (options.encrypt)
        out += ",\"user_password\":" + jsonString(options.userPasswordFile.empty() ? "id-last6" : "file");
    out += ",\"signed\":" + flag(!options.signKeyFile.empty()) +
           ",\"seal\":" + flag(!options.signImageFile.empty());
    out += ",";
    appendName(out, "output_dir", absolutePath(options.outputDir));
    return out + "}";
}

std::string manifestLine(const ManifestEntry& entry) {
    std::string out = "{";
    appendName(out, "job", absolutePath(entry.jobFile));
    out += entry.ok ? ",\"ok\":true" : ",\"ok\":false,\"error\":" + jsonString(entry.message);
    // A failed job can carry its customer too, when the record was set before the failure.
    if (entry.customer) appendCustomer(out, *entry.customer);
    if (entry.ok) {
        out += ",\"pages\":" + std::to_string(entry.pages) + ",\"files\":[";
        for (std::size_t i = 0; i < entry.files.size(); ++i) {
            const std::string& file = entry.files[i];
            // contents runs parallel to files. The line names the final path, while size and
            // checksum come from where the bytes lie now; an index past the end of contents falls
            // back to the final path.
            const std::string& bytesAt = i < entry.contents.size() ? entry.contents[i] : file;
            // Opened at its end, so tellg() below gives the size.
            std::ifstream in(bytesAt, std::ios::binary | std::ios::ate);
            out += i ? ",{" : "{";
            appendName(out, "file", absolutePath(file));
            out += ",\"bytes\":" + std::to_string(static_cast<long long>(in.tellg()));
            out += ",\"sha256\":\"" + sha256OfFile(bytesAt) + "\"}";
        }
        out += "]";
    }
    return out + "}\n";
}

namespace {

// Writes the line whole or not at all; the errno of what failed, or 0.
int appendWhole(int fd, const std::string& line, ManifestWriter::Flush when) {
    // The size before the write is both where the reserved room starts and where a partial line is
    // cut back to. It holds only while the caller has the lock, or another worker's line could be
    // cut off.
    struct stat before {};
    if (::fstat(fd, &before) != 0) return errno;
    // Room reserved first, where the filesystem can: a full disk then writes nothing.
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, before.st_size, static_cast<off_t>(line.size())) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS)
        return errno;
    const ssize_t written = ::write(fd, line.data(), line.size());
    if (written == static_cast<ssize_t>(line.size()))
        return when == ManifestWriter::Flush::Later || ::fdatasync(fd) == 0 ? 0 : errno;
    // A short write sets no errno, so it is reported as a full disk.
    const int error = written < 0 ? errno : ENOSPC;
    (void)::ftruncate(fd, before.st_size);
    return error;
}

}  // namespace

// There is no O_CREAT: a missing file is an error here. flock belongs to the open file, so two
// ManifestWriter objects keep each other out, but users sharing one object would not.
ManifestWriter::ManifestWriter(const std::string& path)
    : path_(path), fd_(::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC)) {
    if (fd_ < 0) throw Error("Cannot open the manifest ", path, ": " + systemMessage(errno));
}

ManifestWriter::~ManifestWriter() {
    if (fd_ >= 0) ::close(fd_);
}

void ManifestWriter::append(const std::string& line, Flush when) {
    // One write with O_APPEND: lines of workers writing at once never mix. The lock lets a
    // line cut short by a full disk be taken back before another worker appends after it.
    ::flock(fd_, LOCK_EX);
    // The error is carried past the unlock as a value; throwing from inside would leave the lock
    // held.
    const int error = appendWhole(fd_, line, when);
    ::flock(fd_, LOCK_UN);
    if (error != 0) throw Error("Cannot write the manifest ", path_, ": " + systemMessage(error));
}

// Needed after appending with Flush::Later: until it returns, those lines may not survive a power
// cut.
void ManifestWriter::flush() {
    if (::fdatasync(fd_) != 0) throw Error("Cannot write the manifest ", path_, ": " + systemMessage(errno));
}

}  // namespace bp::exporter
