#include "pdf/PdfFile.h"

#include <zlib.h>

#include <QString>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "pdf/PdfEncryption.h"
#include "text/Error.h"
#include "text/Gbk.h"
#include "text/HexDigits.h"

namespace bp::pdf {
namespace {

constexpr std::size_t kFlushBytes = std::size_t{1} << 18;
// The fastest of zlib's strategies at its best setting: a few percent larger than its default and
// twice as fast, which is a quarter of the time a statement takes.
constexpr int kDeflateLevel = 3;

}  // namespace

void appendNumber(std::string& out, double value) {
    if (!std::isfinite(value)) value = 0;
    char text[48];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4);
    if (ec != std::errc()) {
        out += '0';
        return;
    }
    char* dot = std::find(text, end, '.');
    if (dot != end) {
        while (end > dot && (end[-1] == '0' || end[-1] == '.')) {
            const bool wasDot = end[-1] == '.';
            --end;
            if (wasDot) break;
        }
    }
    std::string_view number(text, static_cast<std::size_t>(end - text));
    if (number == "-0") number = "0";
    out.append(number);
}

int zlibLevel(DeflateEffort effort) {
    return effort == DeflateEffort::Fast ? kDeflateLevel : Z_BEST_COMPRESSION;
}

std::string deflated(std::string_view data, DeflateEffort effort) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uLong>(data.size()), zlibLevel(effort)) != Z_OK) {
        throw Error("Cannot compress a PDF stream");
    }
    out.resize(size);
    return out;
}

std::string toString(ObjectRef ref) { return std::to_string(ref.number) + " 0 R"; }

PdfFile::PdfFile(QIODevice& device, PdfFileOptions options)
    : device_(device), encryption_(options.encryption) {
    buffer_.reserve(kFlushBytes + 4096);
    buffer_ = "%PDF-";
    buffer_.append(options.version);
    buffer_ += "\n%\xE2\xE3\xCF\xD3\n";
    if (options.id == DocumentId::FromContent || encryption_) content_.emplace(QCryptographicHash::Md5);
}

int PdfFile::reserve() {
    offsets_.push_back(-1);
    return static_cast<int>(offsets_.size() - 1);
}

void PdfFile::beginObject(int number) {
    offsets_[static_cast<std::size_t>(number)] = written_ + static_cast<qint64>(buffer_.size());
    *this << number << "0 obj\n";
}

void PdfFile::endObject() {
    buffer_ += "endobj\n";
    flushIfFull();
}

PdfFile& PdfFile::operator<<(std::string_view text) {
    buffer_.append(text);
    return *this;
}

PdfFile& PdfFile::operator<<(int value) {
    char text[16];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    (void)ec;
    buffer_.append(text, end);
    buffer_ += ' ';
    return *this;
}

PdfFile& PdfFile::operator<<(ObjectRef ref) { return *this << ref.number << "0 R"; }

void PdfFile::writeStream(int number, std::string_view data, std::string_view extraEntries,
                          StreamData treatment) {
    const bool compress = treatment == StreamData::Deflate;
    std::string packed = compress ? deflated(data) : std::string();
    if (encryption_) packed = encryption_->encrypt(compress ? std::string_view(packed) : data);
    const std::string_view body = compress || encryption_ ? std::string_view(packed) : data;
    beginObject(number);
    *this << "<< /Length " << static_cast<int>(body.size());
    if (compress) *this << "/Filter /FlateDecode ";
    if (!extraEntries.empty()) *this << extraEntries << " ";
    *this << ">>\nstream\n" << body << "\nendstream\n";
    endObject();
}

std::string PdfFile::text(std::string_view ascii) const {
    std::string printable;
    for (char c : ascii)
        if (c >= ' ' && c < 127) printable += c;
    if (encryption_) return encryption_->encryptedString(printable);
    std::string out = "(";
    for (char c : printable) {
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += c;
    }
    return out + ")";
}

std::string PdfFile::unicodeText(std::string_view utf8) const {
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= ' ' && c < 127; })) return text(utf8);
    const QString unicode = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    std::string bytes = "\xFE\xFF";  // the byte order mark of a UTF-16BE text string
    for (QChar unit : unicode) {
        bytes += static_cast<char>(unit.unicode() >> 8);
        bytes += static_cast<char>(unit.unicode() & 0xff);
    }
    if (encryption_) return encryption_->encryptedString(bytes);
    return "<" + hexDigits(bytes, HexCase::Upper) + ">";
}

// The /Encrypt object; returns its trailer entry.
std::string PdfFile::writeEncryption() {
    if (!encryption_) return {};
    const int number = reserve();
    beginObject(number);
    *this << encryption_->dictionary() << "\n";
    endObject();
    return "/Encrypt " + toString(ObjectRef{number}) + " ";
}

void PdfFile::finish(int catalog, int info) {
    const std::string encryptEntry = writeEncryption();
    const qint64 xref = written_ + static_cast<qint64>(buffer_.size());
    *this << "xref\n0 " << static_cast<int>(offsets_.size()) << "\n0000000000 65535 f \n";
    char entry[40];
    for (std::size_t i = 1; i < offsets_.size(); ++i) {
        if (offsets_[i] < 0) {  // reserved, never written
            buffer_ += "0000000000 65535 f \n";
            continue;
        }
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(offsets_[i]));
        buffer_ += entry;
    }
    *this << "trailer\n<< /Size " << static_cast<int>(offsets_.size()) << "/Root " << ObjectRef{catalog}
          << " /Info " << ObjectRef{info} << " " << encryptEntry;
    if (content_) {
        // Everything up to here: the pages, fonts, dates and options that make the document.
        content_->addData(QByteArrayView(buffer_.data(), static_cast<qsizetype>(buffer_.size())));
        const QByteArray digest = content_->result();
        const std::string id =
            "<" +
            hexDigits(std::string_view(digest.constData(), static_cast<std::size_t>(digest.size())),
                      HexCase::Upper) +
            ">";
        content_.reset();
        *this << "/ID [" << id << " " << id << "] ";
    }
    *this << ">>\nstartxref\n";
    *this << std::to_string(xref) << "\n%%EOF\n";
    flush();
}

void PdfFile::flushIfFull() {
    if (buffer_.size() >= kFlushBytes) flush();
}

void PdfFile::flush() {
    if (buffer_.empty()) return;
    const auto size = static_cast<qint64>(buffer_.size());
    if (content_) content_->addData(QByteArrayView(buffer_.data(), size));
    if (device_.write(buffer_.data(), size) != size) {
        throw Error(unicodeToGbk(QStringLiteral("Cannot write the PDF: %1").arg(device_.errorString())));
    }
    written_ += size;
    buffer_.clear();
}

}  // namespace bp::pdf
