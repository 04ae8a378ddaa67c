#pragma once
// The glyphs of the texts every document of a kind prints (a template's fixed captions): for each
// face, a subset of them made once per worker, with their outlines deflated whole. A document's
// font for that face starts as a copy of it, numbered the same, and adds the glyphs of its own
// texts after them, so one font per face serves both; its program copies the deflated outlines
// byte for byte. Fonts of their own for the captions made documents larger (a second font per
// face, and text switching between the two).
//
// What goes in depends only on the texts and the faces they resolve to, never on earlier
// documents, so the same job gives the same file in any worker.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "layout/FixedTexts.h"
#include "pdf/FontLibrary.h"
#include "pdf/PdfFontSubset.h"

namespace bp::pdf {

struct SharedSubset {
    explicit SharedSubset(const PdfFace& face) : glyphs(face, 0) {}
    PdfFontSubset glyphs;  // a prototype; each document copies it as a font object of its own
    PackedOutlines outlines;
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

}  // namespace bp::pdf
