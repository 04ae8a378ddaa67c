#pragma once
// The glyphs one document uses of one face, and the PDF objects that embed them: a composite
// (Type0) font over a CID font subset (TrueType or CFF outlines), with widths and a ToUnicode
// map so the text can be searched and copied. A glyph's code is its number in the subset, in
// order of first use, or the face's own code for it where the subset keeps that (CFF CIDs).
#include <string>
#include <unordered_map>
#include <vector>

#include "pdf/PdfFace.h"

namespace bp::pdf {

class PdfFile;

// PDF/A-1 wants every CID font subset to list its CIDs in a CIDSet stream.
enum class CidSet { Omit, Include };

class PdfFontSubset {
public:
    PdfFontSubset(const PdfFace& face, int fontObject);
    // The same glyphs, as the font object given.
    PdfFontSubset(const PdfFontSubset& glyphs, int fontObject);

    int fontObject() const { return fontObject_; }
    const PdfFace& face() const { return face_; }
    // The code the page shows a glyph of the face by, added on first use; character is what it
    // shows (0: nothing to map back). Throws bp::Error for a glyph whose composites nest too
    // deep, failing the document, never the process.
    GlyphId use(GlyphId glyph, char16_t character);
    // Width of a glyph by its code in thousandths of an em, as the PDF states it.
    int width(GlyphId code) const { return entry(code).width; }
    // The face's glyphs in order of first use, as its program lists them: a copy's program
    // starts with the glyphs of the subset it was copied from.
    const std::vector<GlyphId>& glyphs() const;

    // Writes the font and the objects it refers to; the font object is the one given.
    // start: the outlines of this subset's first glyphs, packed before.
    void write(PdfFile& file, CidSet cidSet = CidSet::Omit, const PackedOutlines* start = nullptr) const;

private:
    struct Entry {
        GlyphId code;
        GlyphId glyph;  // of the face
        int width;
        char16_t character;
    };

    // With every component of a composite. Throws bp::Error when composites nest too deep.
    GlyphId add(GlyphId glyph);
    GlyphId addOne(GlyphId glyph);
    // Forgets the glyphs added since the subset held `count`.
    void dropAddedSince(std::size_t count);
    Entry& entry(GlyphId code);
    const Entry& entry(GlyphId code) const;
    std::string subsetTag() const;
    std::string toUnicodeMap() const;
    std::string widthEntries() const;
    std::string cidSetBits() const;

    const PdfFace& face_;
    int fontObject_;
    std::vector<Entry> entries_;  // by ascending code: in order of first use where that is the code
    std::vector<GlyphId> added_;  // face glyphs in order of first use
    std::unordered_map<GlyphId, GlyphId> codeOf_;  // by face glyph
};

}  // namespace bp::pdf
