#pragma once
// Subsets for the texts every document of a kind prints (a template's fixed captions): for each
// face, the glyphs of those texts as one font, made and deflated whole once per worker and copied
// byte for byte into every document that uses it. A document's own texts take a small subset of
// their own. Deflating each document's glyphs whole would cost more time than the rest of the
// document; deflating them glyph by glyph makes the file about half as large again.
//
// What goes in depends only on the texts and the faces they resolve to, never on earlier
// documents, so the same job gives the same file in any worker.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "pdf/FontLibrary.h"
#include "pdf/PdfFontSubset.h"
#include "reports/engine/FixedTexts.h"

namespace bp::exporter {

struct SharedSubset {
    explicit SharedSubset(const PdfFace& face) : glyphs(face, 0) {}
    PdfFontSubset glyphs;  // a prototype; each document copies it as a font object of its own
    std::unordered_map<GlyphId, GlyphId> subsetGlyph;  // face glyph to subset glyph
    PackedProgram program;
};

// By FontLibrary face index.
using SharedFaces = std::map<int, std::unique_ptr<SharedSubset>>;

class SharedSubsets {
public:
    // The subsets for the glyphs the texts show, made on the first call for the same texts.
    const SharedFaces& of(FontLibrary& fonts, const std::vector<FixedText>& texts);

private:
    std::unordered_map<std::string, SharedFaces> byTexts_;
};

}  // namespace bp::exporter
