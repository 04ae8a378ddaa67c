#pragma once
// The syntax of a PDF file: numbered objects written in any order, streams (deflated), the
// cross-reference table and the trailer. Bytes go to the device as they are made; nothing of
// the clock or chance goes in, so the same calls give the same file.
//
//   PdfFile file(device);
//   const int page = file.reserve();
//   file.beginObject(page); file << "<< /Type /Page ... >>\n"; file.endObject();
//   file.finish(catalog, info);
#include <QIODevice>
#include <string>
#include <string_view>
#include <vector>

namespace bp::exporter {

class PdfEncryption;

// Compact, locale-free decimal: at most 4 decimals, no trailing zeros ("12.5", "-0.75", "3").
void appendNumber(std::string& out, double value);
// zlib (FlateDecode) data.
std::string deflated(std::string_view data);

class PdfFile {
public:
    // Writes the header. Throws bp::Error (with the device's message) when the device refuses.
    // With encryption, streams and text() strings are encrypted and finish() writes /Encrypt.
    explicit PdfFile(QIODevice& device, const PdfEncryption* encryption = nullptr);

    int reserve();
    void beginObject(int number);
    void endObject();
    PdfFile& operator<<(std::string_view text);
    PdfFile& operator<<(int value);
    // A whole stream object; extraEntries are more dictionary entries ("/Length1 123").
    void writeStream(int number, std::string_view data, std::string_view extraEntries = {},
                     bool compress = true);
    // A PDF string of printable ASCII (others dropped): a literal, or encrypted hex.
    std::string text(std::string_view ascii) const;
    // Cross-reference table and trailer; flushes everything to the device.
    void finish(int catalog, int info);

private:
    void flushIfFull();
    void flush();
    std::string writeEncryption();

    QIODevice& device_;
    std::string buffer_;
    qint64 written_ = 0;  // bytes already on the device
    std::vector<qint64> offsets_{0};  // by object number; 0 is the free head
    const PdfEncryption* encryption_ = nullptr;
};

}  // namespace bp::exporter
