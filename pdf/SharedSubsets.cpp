/*
 * Builds the caption glyph subsets once for each list of texts and hands out the same set on later
 * calls. The texts are spelled out into a key, and only a new key has its characters resolved to
 * faces and glyphs.
 */
#include "pdf/SharedSubsets.h"

#include <QString>

#include "text/Gbk.h"

namespace bp::pdf {
namespace {

// Covers the font as well as the text, in order: face A, height 20, bold, charset 0 and text Total
// give A|20b|0|Total.
std::string keyOf(const std::vector<FixedText>& texts) {
    std::string key;
    for (const FixedText& text : texts) {
        key += text.font.face.toStdString() + '|' + std::to_string(text.font.pixelHeight) +
               (text.font.bold ? "b|" : "|") + std::to_string(text.font.charset) + '|' + text.text + '\n';
    }
    return key;
}

}  // namespace

const SharedFaces& SharedSubsets::of(FontLibrary& fonts, const std::vector<FixedText>& texts) {
    const std::string key = keyOf(texts);
    if (const auto found = byTexts_.find(key); found != byTexts_.end()) return found->second;
    SharedFaces faces;
    for (const FixedText& text : texts) {
        TemplateFont& font = fonts.font(text.font);
        for (QChar character : gbkToUnicode(text.text)) {
            if (character.isSpace()) continue;
            const PlacedGlyph placed = fonts.glyph(font, character.unicode());
            // Glyph 0 means the character was not found.
            if (placed.glyph == 0) continue;
            std::unique_ptr<SharedSubset>& subset = faces[placed.face];
            if (!subset) subset = std::make_unique<SharedSubset>(fonts.face(placed.face));
            subset->glyphs.use(placed.glyph, character.unicode());
        }
    }
    // Packed after the last text, when no more glyphs can join.
    for (auto& [face, subset] : faces)
        subset->outlines = fonts.face(face).packedOutlines(subset->glyphs.glyphs());
    // References into an unordered_map survive later insertions, so writers may keep this one.
    return byTexts_.emplace(key, std::move(faces)).first->second;
}

}  // namespace bp::pdf
