#pragma once
// What a CFF font's top dictionary and charset say about its glyph numbering: whether it is
// CID-keyed, and then the CID of each glyph. A CID-keyed subset keeps its glyphs' CIDs, so the
// page must show each glyph by that CID.
#include <QByteArray>
#include <cstdint>
#include <optional>
#include <vector>

namespace bp::pdf {

struct CffCharset {
    bool cidKeyed = false;
    std::size_t glyphs = 0;
    std::vector<std::uint16_t> cids;  // by glyph; CID-keyed fonts only
};

// None: the table is damaged (cut short, offsets past its end, a CID given to two glyphs).
std::optional<CffCharset> readCffCharset(const QByteArray& cff);

}  // namespace bp::pdf
