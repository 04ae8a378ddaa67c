#pragma once
// A face of TrueType outlines (glyf and loca): its subsets are TrueType fonts of their own, the
// glyphs renumbered in the order given. The tables are read once from the QRawFont Qt resolved.
//
//   TrueTypeFace face(QRawFont::fromFont(font));
//   std::string program = face.subsetProgram({0, 1234, 88});   // new glyph i = old glyphs[i]
#include <QByteArray>
#include <QRawFont>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "pdf/PdfFace.h"

namespace bp::pdf {

class TrueTypeFace : public PdfFace {
public:
    // Throws bp::Error when the face has no TrueType outlines (glyf and loca).
    explicit TrueTypeFace(const QRawFont& font);

    FontProgram program() const override { return FontProgram::TrueType; }
    std::vector<GlyphId> components(GlyphId glyph) const override;

    // Renumbered in the order given. Without hinting (its tables, the glyphs' instructions,
    // maxp's limits for them), as Qt's writer embeds fonts: readers draw the outlines as they are,
    // and the instructions were a tenth of them. A rasterizer that runs the programs of a font
    // that still claims hinting (Ghostscript) would lose thin strokes without its prep.
    std::string subsetProgram(const std::vector<GlyphId>& glyphs) const override;
    // The outlines deflated as small as zlib makes them.
    PackedOutlines packedOutlines(const std::vector<GlyphId>& glyphs) const override;
    // Simple glyphs are compressed once per face object and reused; start's outlines are copied.
    std::string packedSubsetProgram(const std::vector<GlyphId>& glyphs, std::size_t& length,
                                    const PackedOutlines* start = nullptr) const override;

private:
    using Renumbering = std::map<GlyphId, GlyphId>;
    struct GlyphPiece {
        std::string bytes;  // padded to whole words
        std::uint32_t checksum = 0;
        bool composite = false;
    };
    struct GlyphIndex {
        std::string loca, hmtx;
        std::uint32_t glyfLength = 0;
    };

    QByteArray glyphData(GlyphId glyph) const;
    GlyphPiece piece(GlyphId glyph, const Renumbering& renumbered) const;
    std::string outlines(const std::vector<GlyphId>& glyphs, std::size_t first,
                         std::vector<std::uint32_t>& sizes, std::uint32_t& checksum) const;
    GlyphIndex glyphIndex(const std::vector<GlyphId>& glyphs, const std::vector<std::uint32_t>& sizes) const;
    std::string tablesBefore(const std::vector<GlyphId>& glyphs, const std::vector<std::uint32_t>& sizes,
                             std::uint32_t glyfChecksum) const;
    static Renumbering renumbering(const std::vector<GlyphId>& glyphs);

    QByteArray maxp_, loca_, glyf_;
    int glyphCount_ = 0;
    bool longOffsets_ = false;
    struct PackedGlyph {
        DeflateRun run;  // its outline deflated alone; run.length is its size
        std::uint32_t checksum = 0;
    };
    mutable std::unordered_map<GlyphId, PackedGlyph> packedGlyphs_;  // simple glyphs
};

}  // namespace bp::pdf
