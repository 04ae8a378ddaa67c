#pragma once
// One TrueType face as a PDF needs it: metrics for the font descriptor and widths, and subsets
// of its glyphs as a font program of their own. The tables are read once from the QRawFont Qt
// resolved, so the glyphs embedded are the glyphs Qt measured.
//
//   TrueTypeFace face(QRawFont::fromFont(font));
//   std::string program = face.subsetProgram({0, 1234, 88});   // new glyph i = old glyphs[i]
#include <QByteArray>
#include <QRawFont>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "pdf/ZlibPieces.h"
#include "text/Error.h"

namespace bp::exporter {

using GlyphId = std::uint16_t;

// A face whose outlines are not TrueType (a CFF-based OpenType face): the document goes through
// Qt's writer instead, which can draw any face.
class FontNotEmbeddable : public Error {
public:
    using Error::Error;
};

// The glyf table's share of the first glyphs of subsets: their outlines deflated once.
struct PackedOutlines {
    std::size_t count = 0;               // glyphs
    std::vector<std::uint32_t> sizes;    // of each glyph's outline
    std::uint32_t checksum = 0;          // of the outlines, as the glyf table's counts them
    DeflateRun run;
};

class TrueTypeFace {
public:
    // Throws FontNotEmbeddable when the face has no TrueType outlines (glyf and loca).
    explicit TrueTypeFace(const QRawFont& font);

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

    // The glyphs a composite glyph draws from (none for a simple one).
    std::vector<GlyphId> components(GlyphId glyph) const;

    // A font program holding exactly `glyphs` (glyph 0 first; every component of a composite
    // listed too), renumbered in that order. Without hinting (its tables, the glyphs' instructions,
    // maxp's limits for them), as Qt's writer embeds fonts: readers draw the outlines as they are,
    // and the instructions were a tenth of them. A rasterizer that runs the programs of a font
    // that still claims hinting (Ghostscript) would lose thin strokes without its prep.
    std::string subsetProgram(const std::vector<GlyphId>& glyphs) const;
    // The outlines of a subset, deflated as small as zlib makes them, to start the programs of
    // larger subsets that begin with the same glyphs.
    PackedOutlines packedOutlines(const std::vector<GlyphId>& glyphs) const;
    // The same program as zlib (FlateDecode) data; length: its size unpacked. start: the outlines
    // of the first glyphs, packed before.
    std::string packedSubsetProgram(const std::vector<GlyphId>& glyphs, std::size_t& length,
                                    const PackedOutlines* start = nullptr) const;

private:
    using Renumbering = std::map<GlyphId, GlyphId>;
    struct GlyphPiece {
        std::string bytes;  // padded to whole words
        std::uint32_t checksum = 0;
        bool composite = false;
    };

    QByteArray glyphData(GlyphId glyph) const;
    GlyphPiece piece(GlyphId glyph, const Renumbering& renumbered) const;
    std::string outlines(const std::vector<GlyphId>& glyphs, std::size_t first, std::vector<std::uint32_t>& sizes,
                         std::uint32_t& checksum) const;
    std::string tablesBefore(const std::vector<GlyphId>& glyphs, const std::vector<std::uint32_t>& sizes,
                             std::uint32_t glyfChecksum) const;
    static Renumbering renumbering(const std::vector<GlyphId>& glyphs);

    QByteArray head_, hhea_, maxp_, loca_, glyf_, hmtx_;
    std::string postScriptName_;
    int unitsPerEm_ = 1000;
    int glyphCount_ = 0;
    int horizontalMetrics_ = 0;
    bool longOffsets_ = false;
    int ascent_ = 0, descent_ = 0, capHeight_ = 0, underlineThickness_ = 0;
    std::vector<int> bbox_{0, 0, 0, 0};
    bool bold_ = false;
    mutable std::unordered_map<GlyphId, DeflateRun> packedGlyphs_;  // simple glyphs, deflated alone
};

}  // namespace bp::exporter
