#pragma once
// The cross-reference stream of PDF 1.5 (/Type /XRef): where each object stands, in binary rows
// deflated, with the trailer's entries in its own dictionary. It is what lets small objects
// share an object stream; an update appended to such a file needs one too. It is never encrypted.
#include <string>
#include <string_view>
#include <vector>

namespace bp::pdf {

// Where one object stands.
struct XrefEntry {
    long long offset = -1;  // in the open, at this byte; -1 (and no stream): free
    int stream = 0;         // packed: the object stream's number, and its place in it
    int index = 0;
    bool free() const { return offset < 0 && stream == 0; }
};

// "N 0 obj << /Type /XRef ... >> stream ... endobj" for the objects numbered in `entries`
// (ascending; the stream's own entry among them). trailerEntries: "/Root 1 0 R /Info ..." .
std::string crossReferenceStream(int number, const std::vector<std::pair<int, XrefEntry>>& entries, int size,
                                 std::string_view trailerEntries);

}  // namespace bp::pdf
