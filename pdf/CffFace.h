#pragma once
// A face of CFF outlines (a CFF-based OpenType face such as Noto CJK, or URW's): its subsets are
// bare CFF fonts cut by HarfBuzz's subsetter, which keeps each glyph's CID in a CID-keyed font,
// so the page shows a glyph by that CID; a font that is not CID-keyed keeps its glyph numbers.
//
// The subsetter works on a face of the CFF table alone, and unrolls subroutines: for a large
// CJK face that costs about as much as a TrueType subset, where keeping them costs ten times as
// much per subset (or seconds of preparing the face once).
#include <QByteArray>
#include <QRawFont>
#include <memory>
#include <vector>

#include "pdf/FontFileTable.h"
#include "pdf/HarfBuzzHandles.h"
#include "pdf/PdfFace.h"

namespace bp::exporter {

class CffFace : public PdfFace {
public:
    // cff: the face's CFF table. Throws bp::Error when it is damaged.
    CffFace(const QRawFont& font, FontFileTable cff);
    ~CffFace() override;

    FontProgram program() const override { return FontProgram::Cff; }
    std::optional<GlyphId> keptCode(GlyphId glyph) const override;
    // Throws bp::Error when the subsetter cannot read the glyphs (a damaged face).
    std::string subsetProgram(const std::vector<GlyphId>& glyphs) const override;
    // start: unused, a CFF subset is cut whole.
    std::string packedSubsetProgram(const std::vector<GlyphId>& glyphs, std::size_t& length,
                                    const PackedOutlines* start = nullptr) const override;

private:
    FontFileTable cff_;  // the subsetter reads it and maxp in place
    QByteArray maxp_;
    bool cidKeyed_ = false;
    std::vector<std::uint16_t> cids_;  // by glyph
    HbFace face_;
};

}  // namespace bp::exporter
