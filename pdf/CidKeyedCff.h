#pragma once
// What every subset of a CID-keyed CFF font copies from the font: its top DICT, its strings,
// and each font DICT with its private DICT, read once; and the program of a subset put
// together from them and the subset's charstrings. The charstrings come without subroutines
// and hints (the global subroutines, each private DICT's and its hinting values are left out),
// so those of glyphs already cut can be copied into any later subset, and a subset's program
// ends with them: what comes before depends only on the glyphs' CIDs and the sizes of their
// charstrings.
//
// The glyphs are numbered in the order given, each keeping its CID: the page shows glyphs by
// CID, so a subset whose first glyphs are the same as another's starts its charstrings with
// the same bytes.
#include <QByteArray>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pdf/CffStructures.h"

namespace bp::pdf {

class CidKeyedCff {
public:
    // glyphs: how many the font has. None when the font is not CID-keyed or its DICTs, font
    // DICT INDEX or font DICT selection cannot be read.
    static std::optional<CidKeyedCff> read(const QByteArray& cff, std::size_t glyphs);

    // The program up to the data of its CharStrings INDEX, which comes last: glyph i of the
    // subset is the font's glyphs[i] (glyph 0 first), shown by cids[i], and its charstring
    // takes sizes[i] bytes. Every glyph must be below the count read.
    std::string programBefore(const std::vector<std::uint16_t>& glyphs,
                              const std::vector<std::uint16_t>& cids,
                              const std::vector<std::uint32_t>& sizes) const;

private:
    struct FontDict {
        std::string entries;      // but Private and FontName, which the program places
        std::string name;         // none: the font DICT has no name of its own
        std::string privateDict;  // but Subrs
    };

    struct UsedFonts {
        std::vector<std::uint8_t> used;     // the font's font DICTs, in the subset's order
        std::vector<std::uint8_t> ofGlyph;  // by the subset's glyph: its font DICT there
    };
    struct Offsets {
        std::size_t charset = 0, selection = 0, fontDicts = 0, charStrings = 0;
    };

    static std::optional<FontDict> fontDictOf(const QByteArray& cff, const std::vector<CffDictEntry>& dict,
                                              const std::vector<CffSpan>& strings);
    UsedFonts usedFonts(const std::vector<std::uint16_t>& glyphs) const;
    std::string stringIndex(const std::vector<std::uint8_t>& used) const;
    std::string topDictIndex(const Offsets& at) const;
    std::string fontDictIndex(const std::vector<std::uint8_t>& used, std::size_t privateAt) const;

    std::string start_;       // the header and the name INDEX
    std::string topEntries_;  // the top DICT but the offsets the program places
    // The strings the top DICT names; the names of the font DICTs a subset uses follow them.
    std::vector<std::string> strings_;
    std::vector<FontDict> fonts_;
    std::vector<std::uint8_t> fontOf_;  // by glyph: its font DICT
};

}  // namespace bp::pdf
