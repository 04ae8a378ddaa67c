/*
 * Reads the metrics a PDF needs from a font's raw tables and chooses the kind of face that embeds
 * its outlines. The base constructor reads the shared tables once and refuses a face whose head,
 * hhea or hmtx table is too short; advance() later looks widths up in the hmtx bytes it kept.
 * makePdfFace picks the subclass by the outline tables present, and that subclass runs the base
 * constructor first.
 */
#include "pdf/PdfFace.h"

#include <algorithm>
#include <string_view>

#include "pdf/CffFace.h"
#include "pdf/FontBytes.h"
#include "pdf/FontFileTable.h"
#include "pdf/FontTableFields.h"
#include "pdf/TrueTypeFace.h"
#include "text/Error.h"
#include "text/Gbk.h"

namespace bp::pdf {
namespace {

constexpr std::uint16_t kMacStyleBold = 1;
constexpr std::uint16_t kFsSelectionBold = 1 << 5;

// The PostScript name (name id 6), Windows Unicode or Macintosh Roman record.
std::string postScriptNameOf(const QByteArray& name, const QString& family) {
    constexpr int kPostScriptNameId = 6;
    const int count = u16(name, 2);
    const int strings = u16(name, 4);
    for (int i = 0; i < count; ++i) {
        // Records of 12 bytes follow a 6-byte header, so record 2 starts at byte 30.
        const qsizetype record = 6 + 12 * i;
        const int platform = u16(name, record);
        if (u16(name, record + 6) != kPostScriptNameId) continue;
        const int length = u16(name, record + 8);
        const qsizetype at = strings + u16(name, record + 10);
        // A record whose string would run past the table is skipped, and a later one may still
        // serve.
        if (at + length > name.size()) continue;
        std::string text;
        if (platform == 3) {
            // Big-endian 16-bit units cut to 7 bits; an odd last byte is left out.
            for (int k = 0; k + 1 < length; k += 2) text += static_cast<char>(u16(name, at + k) & 0x7f);
        } else if (platform == 1) {
            text.assign(name.constData() + at, static_cast<std::size_t>(length));
        }
        // The name is later written unescaped after a slash, so blanks and PDF delimiters would
        // end it early.
        std::erase_if(text, [](char c) {
            return c <= ' ' || c >= 127 || std::string_view("()<>[]{}/%#").find(c) != std::string_view::npos;
        });
        if (!text.empty()) return text;
    }
    std::string fallback;
    for (QChar c : family)
        if (c.unicode() > ' ' && c.unicode() < 127) fallback += static_cast<char>(c.unicode());
    return fallback.empty() ? std::string("Font") : fallback;
}

}  // namespace

PdfFace::PdfFace(const QRawFont& font)
    : postScriptName_(postScriptNameOf(font.fontTable("name"), font.familyName())) {
    head_ = font.fontTable("head");
    hhea_ = font.fontTable("hhea");
    hmtx_ = font.fontTable("hmtx");
    // Four bytes of hmtx are one full record, which keeps the upper bound of the clamp below at 1
    // or more.
    if (head_.size() < kHeadLength || hhea_.size() < kHheaLength || hmtx_.size() < 4)
        throw Error(message("is damaged: its metrics cannot be read"));
    // The floor keeps later divisions by the em size away from zero.
    unitsPerEm_ = std::max<int>(16, u16(head_, kHeadUnitsPerEm));
    bbox_ = {s16(head_, kHeadBoundingBox), s16(head_, kHeadBoundingBox + 2), s16(head_, kHeadBoundingBox + 4),
             s16(head_, kHeadBoundingBox + 6)};
    // The count may claim more records than hmtx holds: 400 bytes cap a claimed 500 at 100.
    horizontalMetrics_ =
        std::clamp<int>(u16(hhea_, kHheaNumberOfHMetrics), 1, static_cast<int>(hmtx_.size() / 4));
    ascent_ = s16(hhea_, kHheaAscender);
    descent_ = s16(hhea_, kHheaDescender);
    underlineThickness_ = s16(font.fontTable("post"), kPostUnderlineThickness);
    const QByteArray os2 = font.fontTable("OS/2");
    capHeight_ = u16(os2, kOs2Version) >= 2 ? s16(os2, kOs2CapHeight) : ascent_;
    bold_ = (u16(head_, kHeadMacStyle) & kMacStyleBold) || (u16(os2, kOs2FsSelection) & kFsSelectionBold);
}

PdfFace::~PdfFace() = default;

int PdfFace::advance(GlyphId glyph) const {
    // Glyphs past the last full record share its advance: with 3 records, glyph 10 reads record 2,
    // at byte 8.
    const int index = std::min<int>(glyph, horizontalMetrics_ - 1);
    return u16(hmtx_, qsizetype{4} * index);
}

std::vector<GlyphId> PdfFace::components(GlyphId) const { return {}; }

std::optional<GlyphId> PdfFace::keptCode(GlyphId) const { return std::nullopt; }

PackedOutlines PdfFace::packedOutlines(const std::vector<GlyphId>&) const { return {}; }

std::string PdfFace::message(const std::string& rest) const {
    return "The font " + postScriptName_ + " " + rest;
}

std::unique_ptr<PdfFace> makePdfFace(const QRawFont& font) {
    // loca is small where glyf and CFF are the bulk of the file: read the outlines once.
    if (!font.fontTable("loca").isEmpty()) return std::make_unique<TrueTypeFace>(font);
    FontFileTable cff(font, "CFF ");
    if (cff.bytes().isEmpty()) {
        throw Error(unicodeToGbk(
            QStringLiteral("The font %1 has no TrueType or CFF outlines to embed").arg(font.familyName())));
    }
    return std::make_unique<CffFace>(font, std::move(cff));
}

}  // namespace bp::pdf
