#pragma once
// What an update appended to a finished PDF needs of it: the trailer, the catalog and the last
// page. Reads files with a classic cross-reference table (ours and Qt's) or a cross-reference
// stream (ours, tagged), whose catalog and page tree stand in the open, not in object streams.
#include <string>
#include <string_view>
#include <vector>

namespace bp::pdf {

// How the file's last section lists its objects; an update lists its own the same way.
enum class CrossReference { Table, Stream };

class FinishedPdf {
public:
    // Keeps a copy: an update grows the original. Throws bp::Error when the file is not of
    // that kind.
    explicit FinishedPdf(std::string bytes);

    int size() const { return size_; }  // /Size: the next free object number
    int catalog() const { return catalog_; }
    long long lastXref() const { return lastXref_; }  // for /Prev
    CrossReference crossReference() const { return crossReference_; }
    // Trailer entries an update repeats (/Info, /Encrypt, /ID), as they stand.
    const std::string& carriedEntries() const { return carried_; }

    // The dictionary text "<< ... >>" of an object written without a stream.
    std::string dictionaryOf(int object) const;
    // The object's whole body between "obj" and "endobj".
    std::string bodyOf(int object) const;
    // The last page and the top of its media box in points.
    int lastPage() const;
    double pageHeight(int page) const;

private:
    std::string bytes_;
    int size_ = 0;
    int catalog_ = 0;
    long long lastXref_ = 0;
    CrossReference crossReference_ = CrossReference::Table;
    std::string carried_;
    std::vector<long long> offsets_;  // by object number, from the last cross-reference table
};

// "/Key 12 0 R" in a dictionary: 12, or 0 when the key is missing or not a reference.
int referenceIn(std::string_view dictionary, std::string_view key);

}  // namespace bp::pdf
