#pragma once
// An incremental update appended to a finished PDF: new objects and new versions of old ones,
// then their cross-reference section and a trailer pointing back at the file's last one. The
// file's encryption, when it has one, covers the update's strings and streams too. The file's
// record is kept current: the objects the update writes and, once finished, its trailer's facts.
#include <map>
#include <string>
#include <string_view>

namespace bp::pdf {

struct FinishedPdf;
class PdfEncryption;

class PdfUpdate {
public:
    // Appends to file.bytes; the file must outlive the update.
    PdfUpdate(FinishedPdf& file, const PdfEncryption* encryption);

    void object(int number, std::string_view body);
    // A stream with the data as given (encrypted if the file is); dictionaryEntries name any
    // filter the data already has.
    void stream(int number, const std::string& dictionaryEntries, std::string data);
    // A PDF string of printable ASCII, encrypted when the file is.
    std::string text(std::string_view ascii) const;
    // The cross-reference section and trailer; size is the new /Size.
    void finish(int size);

private:
    void append(int number, std::string_view body);

    FinishedPdf& file_;
    std::string& bytes_;
    const PdfEncryption* encryption_;
    std::map<int, long long> offsets_;  // of the objects written, by number
};

// A dictionary "<< ... >>" with one more entry before its end.
std::string withEntry(std::string dictionary, std::string_view entry);

// "12 0 R" for object 12, as an update's dictionaries are put together in text.
std::string objectRef(int number);

}  // namespace bp::pdf
