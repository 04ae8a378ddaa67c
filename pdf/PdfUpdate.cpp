#include "pdf/PdfUpdate.h"

#include <cstdio>

#include "pdf/FinishedPdf.h"
#include "pdf/PdfEncryption.h"
#include "pdf/PdfFile.h"

namespace bp::exporter {

PdfUpdate::PdfUpdate(std::string& bytes, const PdfEncryption* encryption)
    : bytes_(bytes), encryption_(encryption) {
    if (!bytes_.empty() && bytes_.back() != '\n') bytes_ += '\n';
}

void PdfUpdate::object(int number, std::string_view body) {
    offsets_[number] = static_cast<long long>(bytes_.size());
    bytes_ += std::to_string(number) + " 0 obj\n";
    bytes_.append(body);
    bytes_ += "\nendobj\n";
}

void PdfUpdate::stream(int number, const std::string& dictionaryEntries, std::string data) {
    if (encryption_) data = encryption_->encrypt(data);
    object(number, "<< " + dictionaryEntries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" +
                       data + "\nendstream");
}

std::string PdfUpdate::text(std::string_view ascii) const {
    return encryption_ ? encryption_->encryptedString(ascii) : "(" + std::string(ascii) + ")";
}

void PdfUpdate::finish(const FinishedPdf& prior, int size) {
    const long long xref = static_cast<long long>(bytes_.size());
    bytes_ += "xref\n";
    char entry[40];
    for (const auto& [number, offset] : offsets_) {
        bytes_ += std::to_string(number) + " 1\n";
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", offset);
        bytes_ += entry;
    }
    bytes_ += "trailer\n<< /Size " + std::to_string(size) + " /Root " + toString(ObjectRef{prior.catalog()}) +
              prior.carriedEntries() + " /Prev " + std::to_string(prior.lastXref()) + " >>\nstartxref\n" +
              std::to_string(xref) + "\n%%EOF\n";
}

std::string withEntry(std::string dictionary, std::string_view entry) {
    dictionary.insert(dictionary.size() - 2, " " + std::string(entry) + " ");
    return dictionary;
}

}  // namespace bp::exporter
