#pragma once
// The glyphs one document uses of one face, and the PDF objects that embed them: a composite
// (Type0) font over a CID-keyed TrueType subset, with widths and a ToUnicode map so the text can
// be searched and copied. Glyphs are renumbered in order of first use.
#include <string>
#include <unordered_map>
#include <vector>

#include "pdf/TrueTypeFace.h"

namespace bp::exporter {

class PdfFile;

// PDF/A-1 wants every CID font subset to list its CIDs in a CIDSet stream.
enum class CidSet { Omit, Include };

class PdfFontSubset {
public:
    PdfFontSubset(const TrueTypeFace& face, int fontObject);
    // The same glyphs, as the font object given.
    PdfFontSubset(const PdfFontSubset& glyphs, int fontObject);

    int fontObject() const { return fontObject_; }
    const TrueTypeFace& face() const { return face_; }
    // The subset's number for a glyph of the face, added on first use; character is what it
    // shows (0: nothing to map back). Throws bp::Error for a glyph whose composites nest too
    // deep, failing the document, never the process.
    GlyphId use(GlyphId glyph, char16_t character);
    // Width of a subset glyph in thousandths of an em, as the PDF states it.
    int width(GlyphId subsetGlyph) const { return widths_[subsetGlyph]; }
    // Face glyph by subset glyph.
    const std::vector<GlyphId>& glyphs() const { return glyphs_; }

    // Writes the font and the objects it refers to; the font object is the one given.
    // start: the outlines of this subset's first glyphs, packed before.
    void write(PdfFile& file, CidSet cidSet = CidSet::Omit, const PackedOutlines* start = nullptr) const;

private:
    // With every component of a composite. Throws bp::Error when composites nest too deep.
    GlyphId add(GlyphId glyph);
    GlyphId addOne(GlyphId glyph);
    // Forgets the subset glyphs from `first` on.
    void dropFrom(GlyphId first);
    std::string subsetTag() const;
    std::string toUnicodeMap() const;
    std::string widthEntries() const;

    const TrueTypeFace& face_;
    int fontObject_;
    std::vector<GlyphId> glyphs_;  // face glyph by subset glyph
    std::vector<int> widths_;
    std::vector<char16_t> characters_;
    std::unordered_map<GlyphId, GlyphId> subsetGlyph_;
};

}  // namespace bp::exporter
