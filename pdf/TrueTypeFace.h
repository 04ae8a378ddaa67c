#pragma once
// A face of TrueType outlines (glyf and loca): its subsets are TrueType fonts of their own, the
// glyphs renumbered in the order given. The tables are read once from the QRawFont Qt resolved.
//
//   TrueTypeFace face(QRawFont::fromFont(font));
//   std::string program = face.subsetProgram({0, 1234, 88});   // new glyph i = old glyphs[i]
#include <QByteArray>
#include <QRawFont>
#include <map>
#include <unordered_map>
#include <string>
#include <vector>

#include "pdf/PdfFace.h"

namespace bp::exporter {

class TrueTypeFace : public PdfFace {
public:
    // Throws bp::Error when the face has no TrueType outlines (glyf and loca).
    explicit TrueTypeFace(const QRawFont& font);

    FontProgram program() const override { return FontProgram::TrueType; }
    std::vector<GlyphId> components(GlyphId glyph) const override;

    // Renumbered in the order given, with the hinting programs of the face.
    std::string subsetProgram(const std::vector<GlyphId>& glyphs) const override;
    // Each glyph is compressed once per face object and reused.
    std::string packedSubsetProgram(const std::vector<GlyphId>& glyphs, std::size_t& length) const override;

private:
    using Renumbering = std::map<GlyphId, GlyphId>;
    struct GlyphPiece {
        std::string bytes;  // padded to whole words
        std::uint32_t checksum = 0;
        bool composite = false;
    };
    struct PackedPiece {
        std::string blocks;  // raw deflate, ending on a sync flush
        unsigned long adler = 0;
        std::size_t length = 0;
    };

    QByteArray glyphData(GlyphId glyph) const;
    GlyphPiece piece(GlyphId glyph, const Renumbering& renumbered) const;
    std::string tablesBefore(const std::vector<GlyphId>& glyphs, const std::vector<GlyphPiece>& pieces) const;
    static Renumbering renumbering(const std::vector<GlyphId>& glyphs);
    static PackedPiece pack(std::string_view bytes);

    QByteArray maxp_, loca_, glyf_;
    QByteArray cvt_, fpgm_, prep_;
    int glyphCount_ = 0;
    bool longOffsets_ = false;
    mutable std::unordered_map<GlyphId, PackedPiece> packedGlyphs_;
};

}  // namespace bp::exporter
