/*
 * Grows a finished PDF in memory by appending to its bytes. append notes where each object starts,
 * and finish turns those offsets into a cross-reference section of the kind the file already uses.
 * Strings inside an object's body must be made with text() beforehand, since only stream()
 * encrypts what it is given.
 */
#include "pdf/PdfUpdate.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "pdf/CrossReferenceStream.h"
#include "pdf/FinishedPdf.h"
#include "pdf/PdfEncryption.h"
#include "pdf/PdfFile.h"

namespace bp::pdf {

PdfUpdate::PdfUpdate(FinishedPdf& file, const PdfEncryption* encryption)
    : file_(file), bytes_(file.bytes), encryption_(encryption) {
    if (!bytes_.empty() && bytes_.back() != '\n') bytes_ += '\n';
}

void PdfUpdate::object(int number, std::string_view body) {
    append(number, body);
    file_.openObjects[number] = std::string(body);
}

void PdfUpdate::append(int number, std::string_view body) {
    // Taken before the header, because a cross-reference offset must point at the object number; a
    // number written twice keeps the later offset.
    offsets_[number] = static_cast<long long>(bytes_.size());
    bytes_ += std::to_string(number) + " 0 obj\n";
    bytes_.append(body);
    bytes_ += "\nendobj\n";
}

void PdfUpdate::stream(int number, const std::string& dictionaryEntries, std::string data) {
    // Encrypted first, as /Length must count the bytes stored.
    if (encryption_) data = encryption_->encrypt(data);
    append(number, "<< " + dictionaryEntries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" +
                       data + "\nendstream");
}

std::string PdfUpdate::text(std::string_view ascii) const {
    return encryption_ ? encryption_->encryptedString(ascii) : "(" + std::string(ascii) + ")";
}

void PdfUpdate::finish(int size) {
    const long long xref = static_cast<long long>(bytes_.size());
    const std::string trailer = "/Root " + toString(ObjectRef{file_.catalog}) + file_.carriedEntries +
                                " /Prev " + std::to_string(file_.lastXref);
    // Changed only after the trailer text has taken the old value for /Prev, or the section would
    // point back at itself.
    file_.lastXref = xref;
    if (file_.crossReference == CrossReference::Stream) {
        // A reader that knows the file's stream need not know a table after it, nor the reverse.
        std::vector<std::pair<int, XrefEntry>> rows;
        for (const auto& [number, offset] : offsets_) rows.push_back({number, {offset}});
        // The stream is an object too and lists itself under the number size: given 40, it is
        // object 40 and /Size becomes 41.
        rows.push_back({size, {xref}});
        bytes_ += crossReferenceStream(size, rows, size + 1, trailer);
        bytes_ += "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
        file_.size = size + 1;
        return;
    }
    bytes_ += "xref\n";
    char entry[40];
    for (const auto& [number, offset] : offsets_) {
        bytes_ += std::to_string(number) + " 1\n";
        // A table entry must be exactly 20 bytes, hence the space before the newline: offset 1234
        // gives 0000001234 00000 n.
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", offset);
        bytes_ += entry;
    }
    bytes_ += "trailer\n<< /Size " + std::to_string(size) + " " + trailer + " >>\nstartxref\n" +
              std::to_string(xref) + "\n%%EOF\n";
    file_.size = size;
}

std::string objectRef(int number) { return toString(ObjectRef{number}); }

// The dictionary must end in ">>" with nothing after it, as the entry goes in two characters
// before the end.
std::string withEntry(std::string dictionary, std::string_view entry) {
    dictionary.insert(dictionary.size() - 2, " " + std::string(entry) + " ");
    return dictionary;
}

}  // namespace bp::pdf
