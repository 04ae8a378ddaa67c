#pragma once
// One face as a PDF needs it, whatever its outlines: metrics for the font descriptor and the
// widths, from the tables every OpenType face has, and subsets of its glyphs as a font program
// of their own, which the kind of outlines makes (TrueTypeFace, CffFace). The tables are read
// from the QRawFont Qt resolved, so the glyphs embedded are the glyphs Qt measured.
//
//   std::unique_ptr<PdfFace> face = makePdfFace(QRawFont::fromFont(font));
#include <QByteArray>
#include <QRawFont>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pdf/ZlibPieces.h"

namespace bp::pdf {

using GlyphId = std::uint16_t;

// The outlines of the first glyphs of subsets, deflated once, for the programs of larger
// subsets that begin with the same glyphs (TrueType and CID-keyed CFF faces; empty for others).
struct PackedOutlines {
    std::size_t count = 0;             // glyphs
    std::vector<std::uint32_t> sizes;  // of each glyph's outline, in the order the run holds them
    std::uint32_t checksum = 0;        // of the outlines, as the glyf table's counts them (TrueType)
    DeflateRun run;
};

// How the PDF declares a subset program.
enum class FontProgram {
    TrueType,  // a CIDFontType2 over a TrueType font (FontFile2)
    Cff,       // a CIDFontType0 over a bare CFF font (FontFile3, CIDFontType0C)
};

class PdfFace {
public:
    virtual ~PdfFace();
    PdfFace(const PdfFace&) = delete;
    PdfFace& operator=(const PdfFace&) = delete;

    const std::string& postScriptName() const { return postScriptName_; }
    int unitsPerEm() const { return unitsPerEm_; }
    // In font units.
    int advance(GlyphId glyph) const;
    int ascent() const { return ascent_; }
    int descent() const { return descent_; }  // negative
    int capHeight() const { return capHeight_; }
    int underlineThickness() const { return underlineThickness_; }
    const std::vector<int>& boundingBox() const { return bbox_; }  // xMin yMin xMax yMax
    // The face itself is bold; a bold font on a face that is not gets emboldened in drawing.
    bool bold() const { return bold_; }

    virtual FontProgram program() const = 0;
    // The glyphs a composite glyph draws from (none for a simple one).
    virtual std::vector<GlyphId> components(GlyphId glyph) const;
    // The code the page shows a glyph by when subset programs keep the face's own numbering
    // (a CFF face's CIDs); none: a subset numbers its glyphs in the order it lists them.
    virtual std::optional<GlyphId> keptCode(GlyphId glyph) const;

    // A font program holding exactly `glyphs` (glyph 0 first; every component of a composite
    // listed too). Throws bp::Error when the face's data cannot make one.
    virtual std::string subsetProgram(const std::vector<GlyphId>& glyphs) const = 0;
    // The outlines of a subset packed to start the programs of larger subsets; empty where the
    // kind of outlines has no use for it.
    virtual PackedOutlines packedOutlines(const std::vector<GlyphId>& glyphs) const;
    // The same program as zlib (FlateDecode) data; length: its size unpacked. start: the outlines
    // of the first glyphs, packed before by packedOutlines.
    virtual std::string packedSubsetProgram(const std::vector<GlyphId>& glyphs, std::size_t& length,
                                            const PackedOutlines* start = nullptr) const = 0;

protected:
    // Throws bp::Error when the face lacks the tables every face has.
    explicit PdfFace(const QRawFont& font);

    const QByteArray& headTable() const { return head_; }
    const QByteArray& hheaTable() const { return hhea_; }
    const QByteArray& hmtxTable() const { return hmtx_; }
    int horizontalMetrics() const { return horizontalMetrics_; }
    // "The font NAME ...", by the face's PostScript name.
    std::string message(const std::string& rest) const;

private:
    QByteArray head_, hhea_, hmtx_;
    std::string postScriptName_;
    int unitsPerEm_ = 1000;
    int horizontalMetrics_ = 0;
    int ascent_ = 0, descent_ = 0, capHeight_ = 0, underlineThickness_ = 0;
    std::vector<int> bbox_{0, 0, 0, 0};
    bool bold_ = false;
};

// The face Qt resolved, as the kind its outlines are. Throws bp::Error for a face with neither
// TrueType nor CFF outlines, or whose tables are damaged.
std::unique_ptr<PdfFace> makePdfFace(const QRawFont& font);

}  // namespace bp::pdf
