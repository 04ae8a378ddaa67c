#pragma once
// The syntax of a PDF file: numbered objects written in any order, streams (deflated), the
// cross-reference table and the trailer, or (PDF 1.5 on) small objects packed into object
// streams and a cross-reference stream. Bytes go to the device as they are made; nothing of
// the clock or chance goes in, so the same calls give the same file.
//
//   PdfFile file(device);
//   const int page = file.reserve();
//   file.beginObject(page); file << "<< /Type /Page ... >>\n"; file.endObject();
//   file.finish(catalog, info);
#include <QCryptographicHash>
#include <QIODevice>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/CrossReferenceStream.h"
#include "pdf/FinishedPdf.h"

namespace bp::pdf {

class PdfEncryption;

// Compact, locale-free decimal: at most 4 decimals, no trailing zeros ("12.5", "-0.75", "3").
void appendNumber(std::string& out, double value);
// zlib (FlateDecode) data. Fast by default; as small as zlib makes it for bytes made once and
// copied into many files.
enum class DeflateEffort { Fast, Smallest };
int zlibLevel(DeflateEffort effort);
std::string deflated(std::string_view data, DeflateEffort effort = DeflateEffort::Fast);

// A trailer ID made from the file's own bytes: the same document gets the same ID.
enum class DocumentId { None, FromContent };

// Object streams shrink a tagged file's many small structure elements to a fraction. Readers
// older than PDF 1.5 and PDF/A-1 do not know them: they are used only from version 1.5 on.
enum class ObjectStreams { Off, FromVersion15 };

// ForUpdate: the file is kept as it is written (its bytes and the objects in the open), for
// an update to be appended without reading the file back.
enum class KeepWritten { No, ForUpdate };

struct PdfFileOptions {
    std::string_view version = "1.4";
    ObjectStreams objectStreams = ObjectStreams::Off;
    DocumentId id = DocumentId::None;
    // Lent. With it, streams and text() strings are encrypted, finish() writes /Encrypt, and the
    // trailer always carries an ID (revision 6 keys do not depend on it, so it too comes from the
    // bytes, which the random IVs make unique).
    const PdfEncryption* encryption = nullptr;
    KeepWritten keep = KeepWritten::No;
};

// A PDF text string of UTF-8 text: a literal when printable ASCII, else UTF-16BE in hex; encrypted
// (hex) with `encryption` where given.
std::string pdfTextString(std::string_view utf8, const PdfEncryption* encryption);

// A reference to a numbered object: written "12 0 R".
struct ObjectRef {
    int number;
};
std::string toString(ObjectRef ref);

// What writeStream does to the data: deflate it (adding /Filter), or write it as given, its
// entries naming any filter it already has.
enum class StreamData { Deflate, AsIs };

// Open: an object a later update reads as text (the catalog, the page tree); it is never packed.
enum class Packing { Allowed, Open };

class PdfFile {
public:
    // Writes the header. Throws bp::Error (with the device's message) when the device refuses.
    explicit PdfFile(QIODevice& device, PdfFileOptions options = {});

    int reserve();
    void beginObject(int number, Packing packing = Packing::Allowed);
    void endObject();
    PdfFile& operator<<(std::string_view text);
    // The number and a blank, so numbers in a row stay apart.
    PdfFile& operator<<(int value);
    PdfFile& operator<<(ObjectRef ref);
    // A whole stream object; extraEntries are more dictionary entries ("/Length1 123").
    void writeStream(int number, std::string_view data, std::string_view extraEntries = {},
                     StreamData treatment = StreamData::Deflate);
    // A PDF string of printable ASCII (others dropped): a literal, or encrypted hex.
    std::string text(std::string_view ascii) const;
    // A PDF text string of any UTF-8 text: as text() when printable ASCII, else UTF-16BE.
    std::string unicodeText(std::string_view utf8) const;
    // Cross-reference table and trailer (or stream); flushes everything to the device.
    void finish(int catalog, int info);
    // After finish, with KeepWritten::ForUpdate: the file as written (the last page left for the
    // caller to name).
    FinishedPdf takeFinished();

private:
    enum class Recording { Body, None };
    void startObject(int number, Packing packing, Recording recording);
    void flushIfFull();
    void flush();
    std::string writeEncryption();
    void writeObjectStream();
    std::string documentId();
    void finishTable(const std::string& trailerEntries);
    void finishStream(const std::string& trailerEntries);

    QIODevice& device_;
    std::string buffer_;
    std::string* out_ = &buffer_;  // the packed object's text while one is open
    qint64 written_ = 0;           // bytes already on the device
    std::vector<XrefEntry> entries_ = std::vector<XrefEntry>(1);  // by object number; 0 is the free head
    bool packing_ = false;                                        // object streams in use
    std::string packed_;                                          // the objects of the object stream to come
    std::vector<std::pair<int, std::size_t>> packedObjects_;      // number, place in packed_
    const PdfEncryption* encryption_ = nullptr;
    std::optional<QCryptographicHash> content_;  // of every byte, when the ID is made of them
    std::optional<FinishedPdf> kept_;            // with KeepWritten::ForUpdate
    int openObject_ = 0;                         // the open object being recorded, if any
    std::size_t openBodyAt_ = 0;                 // where its body starts in buffer_
};

}  // namespace bp::pdf
