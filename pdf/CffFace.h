#pragma once
// A face of CFF outlines (a CFF-based OpenType face such as Noto CJK, or URW's). A CID-keyed
// face's subsets are CFF fonts put together by CidKeyedCff: each glyph keeps its CID, which the
// page shows it by, and its charstring, with the subroutines it calls unrolled and without
// hints, is cut by HarfBuzz's subsetter once per face object and copied into every subset
// after. A font that is not CID-keyed is subset whole by HarfBuzz, keeping its glyph numbers.
//
// The subsetter works on a face of the CFF table alone, and unrolls subroutines: keeping them
// costs ten times as much per subset for a large CJK face (or seconds of preparing the face
// once), and cutting each glyph once makes the cost of a document that of its new glyphs.
#include <QByteArray>
#include <QRawFont>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "pdf/CidKeyedCff.h"
#include "pdf/FontFileTable.h"
#include "pdf/HarfBuzzHandles.h"
#include "pdf/PdfFace.h"

namespace bp::pdf {

class CffFace : public PdfFace {
public:
    // cff: the face's CFF table. Throws bp::Error when it is damaged.
    CffFace(const QRawFont& font, FontFileTable cff);
    ~CffFace() override;

    FontProgram program() const override { return FontProgram::Cff; }
    std::optional<GlyphId> keptCode(GlyphId glyph) const override;
    // All four throw bp::Error when the subsetter cannot read the glyphs (a damaged face).
    std::string subsetProgram(const std::vector<GlyphId>& glyphs) const override;
    // The charstrings of the glyphs but .notdef, by CID, deflated as small as zlib makes them
    // (CID-keyed faces; empty for others).
    PackedOutlines packedOutlines(const std::vector<GlyphId>& glyphs) const override;
    // A CID-keyed face's program ends with start's charstrings, copied as they are, where
    // start's glyphs are the first ones given; the program of another face is cut whole.
    std::string packedSubsetProgram(const std::vector<GlyphId>& glyphs, std::size_t& length,
                                    const PackedOutlines* start = nullptr) const override;

private:
    // The CFF table of HarfBuzz's subset of these glyphs.
    std::string cutWhole(const std::vector<GlyphId>& glyphs) const;
    // Of glyphs[first, end): those the font has but .notdef and the `seen`, by CID. Adds them
    // to `seen`.
    std::vector<GlyphId> byCid(const std::vector<GlyphId>& glyphs, std::size_t first, std::size_t end,
                               std::unordered_set<GlyphId>& seen) const;
    // .notdef, then those byCid gives: how a subset's program lists its glyphs.
    std::vector<GlyphId> notdefThenByCid(const std::vector<GlyphId>& glyphs, std::size_t first,
                                         std::size_t end, std::unordered_set<GlyphId>& seen) const;
    // Each glyph's charstring, cut first where it was not before.
    std::vector<const std::string*> charStrings(const std::vector<GlyphId>& glyphs) const;
    std::string programBefore(const std::vector<GlyphId>& glyphs,
                              const std::vector<const std::string*>& charStrings) const;

    FontFileTable cff_;  // the subsetter reads it and maxp in place
    QByteArray maxp_;
    std::vector<std::uint16_t> cids_;   // by glyph
    std::optional<CidKeyedCff> parts_;  // a CID-keyed face's; none for another
    HbFace face_;
    mutable std::unordered_map<GlyphId, std::string> charStrings_;  // by glyph, subroutines unrolled
};

}  // namespace bp::pdf
