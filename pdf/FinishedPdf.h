#pragma once
// A PDF this system has just written, as its writer knew it, for the updates appended to it (the
// signature, then the validation data): the bytes, the trailer's facts, the last page, and the
// text of every dictionary left in the open (the catalog, the pages, the structure tree's root,
// its document element and parent tree). Nothing is read back from the file: the writer fills
// this in as it writes, and each update keeps it current for the next.
#include <map>
#include <string>
#include <string_view>

namespace bp::pdf {

// How the file's last section lists its objects; an update lists its own the same way.
enum class CrossReference { Table, Stream };

// A tagged file's structure tree, where a signature's field joins it: the root, its document
// element, the parent tree and the parent tree's next free key. All 0 in an untagged file.
struct StructureTreeObjects {
    int root = 0, document = 0, parentTree = 0;
    int nextKey = 0;
};

struct FinishedPdf {
    std::string bytes;
    int size = 0;  // /Size: the next free object number
    int catalog = 0;
    long long lastXref = 0;  // for /Prev
    CrossReference crossReference = CrossReference::Table;
    // Trailer entries an update repeats (/Info, /Encrypt, /ID), as they stand.
    std::string carriedEntries;
    int lastPage = 0;
    double lastPageHeight = 0;  // the top of its media box, in points
    StructureTreeObjects structure;
    // The text between "N 0 obj" and "endobj" of each object in the open, by number.
    std::map<int, std::string> openObjects;

    // The object's dictionary "<< ... >>". Throws bp::Error when the object is not one an update
    // may change.
    std::string dictionaryOf(int object) const;
};

// "/Key 12 0 R" in a dictionary: 12, or 0 when the key is missing or not a reference.
int referenceIn(std::string_view dictionary, std::string_view key);

}  // namespace bp::pdf
