/*
 * Resolves template fonts and characters to embeddable faces and remembers each answer. A font
 * request measures the font through Qt and registers its primary face; a glyph request asks that
 * face first and Qt's text layout second. Both routes meet in faceIndex, which gives one number
 * per distinct face and also remembers refusals. Those numbers index the list of faces, which only
 * grows, so they stay valid.
 */
#include "pdf/FontLibrary.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTextLayout>

#include "text/Error.h"
#include "text/Fonts.h"

namespace bp::pdf {

FontLibrary::FontLibrary() = default;
FontLibrary::~FontLibrary() = default;

TemplateFont& FontLibrary::font(const ReportFont& wanted) {
    // A linear search; the deque keeps references to its elements valid when one is added at the
    // end.
    for (TemplateFont& known : fonts_)
        if (known.reportFont == wanted) return known;
    TemplateFont made;
    made.reportFont = wanted;
    made.font = toQFont(wanted);
    const QFontMetricsF metrics(made.font);
    made.ascent = metrics.ascent();
    made.height = metrics.ascent() + metrics.descent();
    made.primary = QRawFont::fromFont(made.font);
    made.primaryFace = faceIndex(made.primary);  // may throw: nothing half made is kept
    return fonts_.emplace_back(std::move(made));
}

// One face, one file: a bold font on a face without a bold style resolves to the same face.
int FontLibrary::faceIndex(const QRawFont& raw) {
    // The name alone would merge the styles of a family; the bytes of the "head" table keep them
    // apart.
    const std::string key =
        raw.familyName().toLower().toStdString() + '|' + raw.fontTable("head").toHex().toStdString();
    const auto found = faceByName_.find(key);
    if (found != faceByName_.end()) {
        // A refused face throws the stored message again, without a second attempt to build it.
        if (found->second < 0) throw Error(notEmbeddable_.at(key));
        return found->second;
    }
    try {
        // When makePdfFace throws, nothing has been added, so the numbering has no gap.
        faces_.push_back(makePdfFace(raw));
    } catch (const Error& error) {
        faceByName_.emplace(key, -1);  // asked again for every document otherwise
        notEmbeddable_.emplace(key, error.message());
        throw;
    }
    const int index = static_cast<int>(faces_.size() - 1);
    faceByName_.emplace(key, index);
    return index;
}

// The cache is per template font, since the same character may fall back differently under another
// font. A character whose face is refused is not cached here; faceIndex remembers the refusal.
PlacedGlyph FontLibrary::glyph(TemplateFont& font, char16_t character) {
    const auto found = font.glyphs.find(character);
    if (found != font.glyphs.end()) return found->second;
    PlacedGlyph placed;
    const QString text(QChar{character});
    if (font.primary.supportsCharacter(QChar{character})) {
        const QList<quint32> indexes = font.primary.glyphIndexesForString(text);
        // value(0) gives glyph 0 for an empty list, where first() would need an element.
        placed = {font.primaryFace, static_cast<GlyphId>(indexes.value(0))};
    } else {
        placed = fallbackGlyph(font, character);
    }
    font.glyphs.emplace(character, placed);
    return placed;
}

// The face Qt's own text layout falls back to for a character the font's face lacks.
PlacedGlyph FontLibrary::fallbackGlyph(const TemplateFont& font, char16_t character) {
    QTextLayout layout(QString(QChar{character}), font.font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QList<quint32> indexes = run.glyphIndexes();
        if (indexes.isEmpty()) continue;
        // One character is laid out, so the first run that has a glyph decides.
        return {faceIndex(run.rawFont()), static_cast<GlyphId>(indexes.first())};
    }
    // With nothing drawn, the character becomes glyph 0 of the primary face, the missing-glyph
    // shape.
    return {font.primaryFace, 0};
}

}  // namespace bp::pdf
