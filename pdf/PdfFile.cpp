/*
 * Turns numbered objects into the bytes of a PDF and keeps the account of where each one lies.
 * Text goes through operator<< to either the output buffer or the pending object stream, as
 * startObject chose; endObject switches back and lets a full buffer go to the device. Each offset
 * is the bytes already written plus the buffer's length, so both must move together. finish()
 * closes the pending object stream, adds the encryption dictionary, then the cross-reference and
 * trailer, and must come after the last object. Flushed bytes also feed the content hash and the
 * kept copy where those are in use.
 */
#include "pdf/PdfFile.h"

#include <zlib.h>

#include <QString>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "pdf/DeflateState.h"
#include "pdf/PdfEncryption.h"
#include "text/Error.h"
#include "text/Gbk.h"
#include "text/HexDigits.h"

namespace bp::pdf {
namespace {

// A threshold, not a limit: flushing waits for the end of an object, so one large stream can take
// the buffer well past 256 KiB.
constexpr std::size_t kFlushBytes = std::size_t{1} << 18;
// zlib's level for the runs a stream is put together from (font programs): the fastest of its
// strategies at its best setting, a few percent larger than its default and twice as fast.
constexpr int kDeflateLevel = 3;
// Objects per object stream: a reader unpacks a whole stream to reach one of them.
constexpr std::size_t kObjectsPerStream = 200;

// Four decimals, as std::to_chars rounds them, trailing zeros cut.
void appendNumberByToChars(std::string& out, double value) {
    char text[48];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4);
    // The conversion fails only when the digits do not fit, as for 1e100 with its 101 digits; a
    // zero is written then.
    if (ec != std::errc()) {
        out += '0';
        return;
    }
    char* dot = std::find(text, end, '.');
    if (dot != end) {
        // Cuts "12.5000" to "12.5" and "3.0000" to "3". Stopping at the dot keeps the zeros of
        // "100".
        while (end > dot && (end[-1] == '0' || end[-1] == '.')) {
            const bool wasDot = end[-1] == '.';
            --end;
            if (wasDot) break;
        }
    }
    std::string_view number(text, static_cast<std::size_t>(end - text));
    // A tiny negative such as -0.00001 rounds to "-0.0000" and is cut to "-0".
    if (number == "-0") number = "0";
    out.append(number);
}

// The same digits from the value scaled to whole ten-thousandths, several times faster. Scaling
// rounds, so a value whose fifth decimal is near a half could round the other way: those, and
// values too large for the scaled integer, go the exact way.
bool appendNumberScaled(std::string& out, double value) {
    constexpr double kScale = 10000;
    constexpr double kLargest = 1e8;  // scaled, off by at most a ten-thousandth of kNearHalf
    constexpr double kNearHalf = 1e-3;
    // Written as a negated comparison so that NaN is turned away too.
    if (!(std::fabs(value) < kLargest)) return false;
    const double scaled = value * kScale;
    const double below = std::floor(scaled);
    // 0.00005 scales to 0.5 and is left to the exact way; 1.23456 scales to 12345.6, a tenth from
    // the half, and goes on here to 1.2346.
    if (std::fabs(scaled - below - 0.5) < kNearHalf) return false;
    // Not near a half, so adding one and cutting toward zero rounds.
    const auto tenThousandths = static_cast<long long>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
    // Handled before the sign is written, so that a small negative does not become "-0".
    if (tenThousandths == 0) {
        out += '0';
        return true;
    }
    char text[32];
    char* end = text;
    if (tenThousandths < 0) *end++ = '-';
    const auto magnitude = static_cast<unsigned long long>(std::llabs(tenThousandths));
    // For -0.75 the magnitude is 7500: whole part 0, fraction 7500, written "-0.75".
    end = std::to_chars(end, text + sizeof text, magnitude / 10000).ptr;
    auto fraction = static_cast<unsigned>(magnitude % 10000);
    if (fraction != 0) {
        *end = '.';
        // Filling from the right keeps leading zeros: 12.05 has the fraction 500, which becomes
        // "0500" and then "05".
        for (int i = 4; i >= 1; --i, fraction /= 10) end[i] = static_cast<char>('0' + fraction % 10);
        end += 5;
        while (end[-1] == '0') --end;
    }
    out.append(text, end);
    return true;
}

}  // namespace

void appendNumber(std::string& out, double value) {
    // PDF has no notation for infinity or NaN.
    if (!std::isfinite(value)) value = 0;
    if (!appendNumberScaled(out, value)) appendNumberByToChars(out, value);
}

int zlibLevel(DeflateEffort effort) {
    return effort == DeflateEffort::Fast ? kDeflateLevel : Z_BEST_COMPRESSION;
}

std::string deflated(std::string_view data, DeflateEffort effort) {
    libdeflate_compressor& compressor = wholeStreamCompressor(effort);
    // Sized for the worst case first, then cut to the bytes really produced.
    std::string out(libdeflate_zlib_compress_bound(&compressor, data.size()), '\0');
    const std::size_t size =
        libdeflate_zlib_compress(&compressor, data.data(), data.size(), out.data(), out.size());
    if (size == 0) throw Error("Cannot compress a PDF stream");
    out.resize(size);
    return out;
}

std::string pdfTextString(std::string_view utf8, const PdfEncryption* encryption) {
    // Control characters, line breaks included, fail this test and take the UTF-16 way; an empty
    // string passes and gives "()".
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= ' ' && c < 127; })) {
        if (encryption) return encryption->encryptedString(utf8);
        std::string out = "(";
        for (char c : utf8) {
            // Unescaped, these would end the literal or change the character after them.
            if (c == '(' || c == ')' || c == '\\') out += '\\';
            out += c;
        }
        return out + ")";
    }
    const QString unicode = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    std::string bytes = "\xFE\xFF";  // the byte order mark of a UTF-16BE text string
    // QString holds UTF-16, so a character beyond 16 bits passes as its two surrogates. U+4E2D
    // alone gives "<FEFF4E2D>".
    for (QChar unit : unicode) {
        bytes += static_cast<char>(unit.unicode() >> 8);
        bytes += static_cast<char>(unit.unicode() & 0xff);
    }
    if (encryption) return encryption->encryptedString(bytes);
    return "<" + hexDigits(bytes, HexCase::Upper) + ">";
}

std::string toString(ObjectRef ref) { return std::to_string(ref.number) + " 0 R"; }

// The version is compared as text: "1.4" sorts below "1.5" and "2.0" above it. Encryption makes
// the content hash run even when no ID was asked for.
PdfFile::PdfFile(QIODevice& device, PdfFileOptions options)
    : device_(device),
      packing_(options.objectStreams == ObjectStreams::FromVersion15 && options.version >= "1.5"),
      encryption_(options.encryption) {
    buffer_.reserve(kFlushBytes + 4096);
    buffer_ = "%PDF-";
    buffer_.append(options.version);
    // Four bytes above 127 in a comment mark the file as binary for programs that would otherwise
    // treat it as text.
    buffer_ += "\n%\xE2\xE3\xCF\xD3\n";
    if (options.id == DocumentId::FromContent || encryption_) content_.emplace(QCryptographicHash::Md5);
    if (options.keep == KeepWritten::ForUpdate) kept_.emplace();
}

// The number is the index of the new entry; entry 0 is there from the start, so the first number
// given is 1. The entry counts as free until its object is written.
int PdfFile::reserve() {
    entries_.emplace_back();
    return static_cast<int>(entries_.size() - 1);
}

void PdfFile::beginObject(int number, Packing packing) { startObject(number, packing, Recording::Body); }

void PdfFile::startObject(int number, Packing packing, Recording recording) {
    if (packing_ && packing == Packing::Allowed) {
        // A full batch goes out before the new object is noted, so the object starts the next
        // batch at place 0.
        if (packedObjects_.size() == kObjectsPerStream) writeObjectStream();
        packedObjects_.emplace_back(number, packed_.size());
        out_ = &packed_;
        return;
    }
    // Taken before the object's first byte is added: with 262144 bytes on the device and 100 in
    // the buffer, the object lies at 262244.
    entries_[static_cast<std::size_t>(number)].offset = written_ + static_cast<qint64>(buffer_.size());
    *this << number << "0 obj\n";
    if (kept_ && recording == Recording::Body) {
        openObject_ = number;
        openBodyAt_ = buffer_.size();
    }
}

void PdfFile::endObject() {
    // A packed object gets no "endobj", and the buffer has not grown, so there is nothing to
    // flush.
    if (out_ != &buffer_) {
        out_ = &buffer_;
        return;
    }
    // Nothing is flushed inside an object: its whole body is still in the buffer.
    if (openObject_ != 0) kept_->openObjects[openObject_] = buffer_.substr(openBodyAt_);
    openObject_ = 0;
    buffer_ += "endobj\n";
    flushIfFull();
}

// The packed objects so far as one stream: their numbers and places, then their texts.
void PdfFile::writeObjectStream() {
    if (packedObjects_.empty()) return;
    // The stream takes its number only now, so it is higher than those of the objects inside it.
    const int number = reserve();
    std::string data;
    for (std::size_t i = 0; i < packedObjects_.size(); ++i) {
        const auto& [object, place] = packedObjects_[i];
        data += std::to_string(object) + " " + std::to_string(place) + " ";
        // A packed object has no offset of its own; it is found by the stream's number and its
        // index there.
        entries_[static_cast<std::size_t>(object)] = {-1, number, static_cast<int>(i)};
    }
    // /First is the length of the number list, so it is measured before the texts are appended.
    // Objects 12 at 0 and 15 at 40 give "12 0 15 40 ", so /First is 11.
    const std::string entries = "/Type /ObjStm /N " + std::to_string(packedObjects_.size()) + " /First " +
                                std::to_string(data.size());
    data += packed_;
    packed_.clear();
    packedObjects_.clear();
    writeStream(number, data, entries);
}

PdfFile& PdfFile::operator<<(std::string_view text) {
    out_->append(text);
    return *this;
}

PdfFile& PdfFile::operator<<(int value) {
    char text[16];
    // The longest int takes 11 characters, so the conversion cannot fail.
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    (void)ec;
    out_->append(text, end);
    *out_ += ' ';
    return *this;
}

// The int operator supplies the blank after the number; none follows the "R".
PdfFile& PdfFile::operator<<(ObjectRef ref) { return *this << ref.number << "0 R"; }

void PdfFile::writeStream(int number, std::string_view data, std::string_view extraEntries,
                          StreamData treatment) {
    const bool compress = treatment == StreamData::Deflate;
    // Deflating comes before encryption because encrypted bytes no longer shrink. /Length then
    // counts the final bytes, IV and padding included.
    std::string packed = compress ? deflated(data) : std::string();
    if (encryption_) packed = encryption_->encrypt(compress ? std::string_view(packed) : data);
    const std::string_view body = compress || encryption_ ? std::string_view(packed) : data;
    // A stream may not sit inside an object stream, hence Open; with Recording::None its body is
    // not noted among the kept open objects.
    startObject(number, Packing::Open, Recording::None);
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
    return unicodeText(printable);
}

std::string PdfFile::unicodeText(std::string_view utf8) const {
    // Strings in a packed object stay plain because the object stream around them is encrypted as
    // a whole. The choice follows the object open at the moment, so make a string after
    // beginObject for the object that will hold it.
    return pdfTextString(utf8, out_ == &buffer_ ? encryption_ : nullptr);
}

// The /Encrypt object; returns its trailer entry.
std::string PdfFile::writeEncryption() {
    if (!encryption_) return {};
    const int number = reserve();
    // Open, because a reader needs this dictionary before it can decrypt an object stream.
    beginObject(number, Packing::Open);
    *this << encryption_->dictionary() << "\n";
    endObject();
    return "/Encrypt " + toString(ObjectRef{number}) + " ";
}

void PdfFile::finish(int catalog, int info) {
    // Both steps reserve numbers and fill entries, so they must precede the cross-reference.
    writeObjectStream();
    const std::string encrypt = writeEncryption();
    const std::string trailerEntries =
        "/Root " + toString(ObjectRef{catalog}) + " /Info " + toString(ObjectRef{info}) + " " + encrypt;
    if (kept_) {
        kept_->catalog = catalog;
        kept_->crossReference = packing_ ? CrossReference::Stream : CrossReference::Table;
        kept_->carriedEntries = " /Info " + toString(ObjectRef{info});
        // Drops the trailing blank, as the kept entries each begin with one instead.
        if (!encrypt.empty()) kept_->carriedEntries += " " + encrypt.substr(0, encrypt.size() - 1);
    }
    if (packing_)
        finishStream(trailerEntries);
    else
        finishTable(trailerEntries);
    flush();
    // Read last because finishStream reserves one more object.
    if (kept_) kept_->size = static_cast<int>(entries_.size());
}

FinishedPdf PdfFile::takeFinished() {
    if (!kept_) throw Error("The PDF was not kept for an update");
    // Handed over once; a second call finds nothing kept and throws.
    FinishedPdf finished = std::move(*kept_);
    kept_.reset();
    return finished;
}

// "/ID [...] " made of everything written so far (the pages, fonts, dates and options that make
// the document); empty when the file has none.
std::string PdfFile::documentId() {
    if (!content_) return {};
    // Earlier bytes were hashed as they were flushed; this adds the rest still in the buffer.
    content_->addData(QByteArrayView(buffer_.data(), static_cast<qsizetype>(buffer_.size())));
    const QByteArray digest = content_->result();
    const std::string id =
        "<" +
        hexDigits(std::string_view(digest.constData(), static_cast<std::size_t>(digest.size())),
                  HexCase::Upper) +
        ">";
    // With the hash gone, the final flush no longer feeds it: the ID cannot cover itself.
    content_.reset();
    const std::string entry = "/ID [" + id + " " + id + "]";
    if (kept_) kept_->carriedEntries += " " + entry;
    return entry + " ";
}

void PdfFile::finishTable(const std::string& trailerEntries) {
    const qint64 xref = written_ + static_cast<qint64>(buffer_.size());
    if (kept_) kept_->lastXref = xref;
    *this << "xref\n0 " << static_cast<int>(entries_.size()) << "\n0000000000 65535 f \n";
    char entry[40];
    for (std::size_t i = 1; i < entries_.size(); ++i) {
        if (entries_[i].free()) {  // reserved, never written
            buffer_ += "0000000000 65535 f \n";
            continue;
        }
        // Rows must be exactly 20 bytes, which the blank before the line break completes: offset
        // 17 gives "0000000017 00000 n ".
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(entries_[i].offset));
        buffer_ += entry;
    }
    *this << "trailer\n<< /Size " << static_cast<int>(entries_.size()) << trailerEntries;
    *this << documentId() << ">>\nstartxref\n" << std::to_string(xref) << "\n%%EOF\n";
}

void PdfFile::finishStream(const std::string& trailerEntries) {
    const int number = reserve();
    const qint64 xref = written_ + static_cast<qint64>(buffer_.size());
    // The cross-reference stream lists itself, so its offset is set before the entries are copied
    // into rows.
    entries_.back().offset = xref;
    if (kept_) kept_->lastXref = xref;
    const std::string id = documentId();
    std::vector<std::pair<int, XrefEntry>> rows;
    rows.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) rows.emplace_back(static_cast<int>(i), entries_[i]);
    *this << crossReferenceStream(number, rows, static_cast<int>(entries_.size()), trailerEntries + id);
    *this << "startxref\n" << std::to_string(xref) << "\n%%EOF\n";
}

void PdfFile::flushIfFull() {
    if (buffer_.size() >= kFlushBytes) flush();
}

void PdfFile::flush() {
    if (buffer_.empty()) return;
    const auto size = static_cast<qint64>(buffer_.size());
    if (content_) content_->addData(QByteArrayView(buffer_.data(), size));
    if (kept_) kept_->bytes += buffer_;
    // A short write counts as a failure.
    if (device_.write(buffer_.data(), size) != size) {
        throw Error(unicodeToGbk(QStringLiteral("Cannot write the PDF: %1").arg(device_.errorString())));
    }
    // Counting the bytes and emptying the buffer belong together, or every later offset would be
    // wrong.
    written_ += size;
    buffer_.clear();
}

}  // namespace bp::pdf
