#pragma once
// The fonts of one export process, built once and shared by every document it writes: for each
// template font, the Qt font that measures it, its ascent and line height, and for each
// character the face and glyph Qt draws it with (its own face, or the fallback Qt picks).
// Not thread-safe: one per worker.
#include <QFont>
#include <QRawFont>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "pdf/PdfFace.h"
#include "text/ReportFont.h"

namespace bp::pdf {

struct PlacedGlyph {
    int face = 0;  // FontLibrary::face
    GlyphId glyph = 0;
};

struct TemplateFont {
    ReportFont reportFont;
    QFont font;
    double ascent = 0;
    double height = 0;  // ascent + descent
    QRawFont primary;   // the face Qt resolves the font to
    int primaryFace = 0;
    std::unordered_map<char16_t, PlacedGlyph> glyphs;
};

class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Stable reference for the library's life. Both throw bp::Error when Qt resolves the font
    // or the character to a face that cannot be embedded (no TrueType or CFF outlines, or
    // damaged), every time it is asked for.
    TemplateFont& font(const ReportFont& wanted);
    PlacedGlyph glyph(TemplateFont& font, char16_t character);
    const PdfFace& face(int index) const { return *faces_[static_cast<std::size_t>(index)]; }

private:
    int faceIndex(const QRawFont& raw);
    PlacedGlyph fallbackGlyph(const TemplateFont& font, char16_t character);

    std::deque<TemplateFont> fonts_;
    std::vector<std::unique_ptr<PdfFace>> faces_;
    std::unordered_map<std::string, int> faceByName_;             // -1: cannot be embedded
    std::unordered_map<std::string, std::string> notEmbeddable_;  // why not
};

}  // namespace bp::pdf
