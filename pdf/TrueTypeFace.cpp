#include "pdf/TrueTypeFace.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <map>
#include <string_view>

#include "pdf/FontBytes.h"
#include "text/Error.h"

namespace bp::exporter {
namespace {

// Table fields, by byte offset.
constexpr int kHeadIndexToLocFormat = 50;
constexpr int kHeadChecksumAdjustment = 8;
constexpr int kHheaNumberOfHMetrics = 34;
constexpr int kMaxpNumGlyphs = 4;
constexpr std::uint32_t kChecksumMagic = 0xB1B0AFBA;

// Composite glyph flags.
constexpr std::uint16_t kArgsAreWords = 0x0001;
constexpr std::uint16_t kHaveScale = 0x0008;
constexpr std::uint16_t kMoreComponents = 0x0020;
constexpr std::uint16_t kHaveXYScale = 0x0040;
constexpr std::uint16_t kHaveTwoByTwo = 0x0080;

void put16(std::string& out, std::uint16_t value) {
    out += static_cast<char>(value >> 8);
    out += static_cast<char>(value & 0xff);
}
void put32(std::string& out, std::uint32_t value) {
    put16(out, static_cast<std::uint16_t>(value >> 16));
    put16(out, static_cast<std::uint16_t>(value & 0xffff));
}
void set16(std::string& data, std::size_t at, std::uint16_t value) {
    data[at] = static_cast<char>(value >> 8);
    data[at + 1] = static_cast<char>(value & 0xff);
}
void set32(std::string& data, std::size_t at, std::uint32_t value) {
    set16(data, at, static_cast<std::uint16_t>(value >> 16));
    set16(data, at + 2, static_cast<std::uint16_t>(value & 0xffff));
}

std::uint32_t checksum(std::string_view table) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < table.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const std::size_t at = i + k;
            word = word << 8 | (at < table.size() ? static_cast<unsigned char>(table[at]) : 0u);
        }
        sum += word;
    }
    return sum;
}

// Walks the components of a composite glyph, calling visit(offsetOfGlyphIndex).
template <typename Visit>
void forEachComponent(const QByteArray& glyph, Visit visit) {
    if (glyph.size() < 10 || s16(glyph, 0) >= 0) return;
    qsizetype at = 10;
    for (;;) {
        if (at + 4 > glyph.size()) return;
        const std::uint16_t flags = u16(glyph, at);
        visit(at + 2);
        at += 4 + ((flags & kArgsAreWords) ? 4 : 2);
        if (flags & kHaveScale) at += 2;
        else if (flags & kHaveXYScale) at += 4;
        else if (flags & kHaveTwoByTwo) at += 8;
        if (!(flags & kMoreComponents)) return;
    }
}

}  // namespace

TrueTypeFace::TrueTypeFace(const QRawFont& font) : PdfFace(font) {
    maxp_ = font.fontTable("maxp");
    loca_ = font.fontTable("loca");
    glyf_ = font.fontTable("glyf");
    cvt_ = font.fontTable("cvt ");
    fpgm_ = font.fontTable("fpgm");
    prep_ = font.fontTable("prep");
    if (maxp_.size() < 6 || loca_.isEmpty() || glyf_.isEmpty())
        throw Error(message("has no TrueType outlines to embed"));
    longOffsets_ = s16(headTable(), kHeadIndexToLocFormat) == 1;
    glyphCount_ = u16(maxp_, kMaxpNumGlyphs);
    glyphCount_ = std::min<int>(glyphCount_, static_cast<int>(loca_.size() / (longOffsets_ ? 4 : 2)) - 1);
}

QByteArray TrueTypeFace::glyphData(GlyphId glyph) const {
    if (glyph >= glyphCount_) return {};
    const auto offset = [&](int i) -> qsizetype {
        return longOffsets_ ? u32(loca_, 4 * i) : 2 * qsizetype{u16(loca_, 2 * i)};
    };
    const qsizetype start = offset(glyph);
    const qsizetype end = std::min(offset(glyph + 1), glyf_.size());
    if (start >= end) return {};
    return glyf_.mid(start, end - start);
}

std::vector<GlyphId> TrueTypeFace::components(GlyphId glyph) const {
    std::vector<GlyphId> parts;
    const QByteArray data = glyphData(glyph);
    forEachComponent(data, [&](qsizetype at) { parts.push_back(u16(data, at)); });
    return parts;
}

// One glyph's outline as the subset carries it: components renumbered, padded to whole words.
TrueTypeFace::GlyphPiece TrueTypeFace::piece(GlyphId glyph, const Renumbering& renumbered) const {
    const QByteArray data = glyphData(glyph);
    GlyphPiece result;
    result.bytes.assign(data.constData(), static_cast<std::size_t>(data.size()));
    forEachComponent(data, [&](qsizetype at) {
        const auto found = renumbered.find(u16(data, at));
        set16(result.bytes, static_cast<std::size_t>(at), found == renumbered.end() ? 0 : found->second);
        result.composite = true;
    });
    result.bytes.resize((result.bytes.size() + 3) & ~std::size_t{3});
    result.checksum = checksum(result.bytes);
    return result;
}

// The table directory and every table but glyf, which comes last and is `glyf` long.
std::string TrueTypeFace::tablesBefore(const std::vector<GlyphId>& glyphs, const std::vector<GlyphPiece>& pieces) const {
    const auto count = static_cast<std::uint16_t>(glyphs.size());
    std::string loca, hmtx;
    std::uint32_t glyfLength = 0, glyfChecksum = 0;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        put32(loca, glyfLength);
        glyfLength += static_cast<std::uint32_t>(pieces[i].bytes.size());
        glyfChecksum += pieces[i].checksum;
        const GlyphId old = glyphs[i];
        const int metrics = horizontalMetrics();
        put16(hmtx, static_cast<std::uint16_t>(advance(old)));
        const qsizetype lsb = old < metrics ? 4 * old + 2 : 4 * metrics + 2 * (old - metrics);
        put16(hmtx, u16(hmtxTable(), lsb));
    }
    put32(loca, glyfLength);

    std::string head(headTable().constData(), 54);
    set32(head, kHeadChecksumAdjustment, 0);
    set16(head, kHeadIndexToLocFormat, 1);
    std::string hhea(hheaTable().constData(), 36);
    set16(hhea, kHheaNumberOfHMetrics, count);
    std::string maxp(maxp_.constData(), static_cast<std::size_t>(maxp_.size()));
    set16(maxp, kMaxpNumGlyphs, count);
    const auto bytes = [](const QByteArray& a) { return std::string(a.constData(), static_cast<std::size_t>(a.size())); };

    // The directory lists tags in ascending order; the data of glyf goes last.
    std::vector<std::pair<std::string_view, std::string>> tables;
    if (!cvt_.isEmpty()) tables.emplace_back("cvt ", bytes(cvt_));
    if (!fpgm_.isEmpty()) tables.emplace_back("fpgm", bytes(fpgm_));
    tables.emplace_back("glyf", std::string());
    tables.emplace_back("head", std::move(head));
    tables.emplace_back("hhea", std::move(hhea));
    tables.emplace_back("hmtx", std::move(hmtx));
    tables.emplace_back("loca", std::move(loca));
    tables.emplace_back("maxp", std::move(maxp));
    if (!prep_.isEmpty()) tables.emplace_back("prep", bytes(prep_));

    const auto tableCount = static_cast<std::uint16_t>(tables.size());
    std::uint16_t searchRange = 1, entrySelector = 0;
    while (searchRange * 2 <= tableCount) {
        searchRange *= 2;
        ++entrySelector;
    }
    std::string program;
    put32(program, 0x00010000);
    put16(program, tableCount);
    put16(program, static_cast<std::uint16_t>(searchRange * 16));
    put16(program, entrySelector);
    put16(program, static_cast<std::uint16_t>(tableCount * 16 - searchRange * 16));
    std::size_t offset = 12 + 16 * tables.size();
    std::size_t headOffset = 0;
    for (const auto& [tag, data] : tables) {
        if (tag == "glyf") continue;
        if (tag == "head") headOffset = offset;
        offset += (data.size() + 3) & ~std::size_t{3};
    }
    const std::size_t glyfOffset = offset;
    offset = 12 + 16 * tables.size();
    for (const auto& [tag, data] : tables) {
        const bool glyf = tag == "glyf";
        program.append(tag);
        put32(program, glyf ? glyfChecksum : checksum(data));
        put32(program, static_cast<std::uint32_t>(glyf ? glyfOffset : offset));
        put32(program, glyf ? glyfLength : static_cast<std::uint32_t>(data.size()));
        if (!glyf) offset += (data.size() + 3) & ~std::size_t{3};
    }
    for (const auto& [tag, data] : tables) {
        program += data;
        program.resize((program.size() + 3) & ~std::size_t{3});
    }
    set32(program, headOffset + kHeadChecksumAdjustment, kChecksumMagic - checksum(program) - glyfChecksum);
    return program;
}

TrueTypeFace::Renumbering TrueTypeFace::renumbering(const std::vector<GlyphId>& glyphs) {
    Renumbering renumbered;
    for (std::size_t i = 0; i < glyphs.size(); ++i) renumbered.emplace(glyphs[i], static_cast<GlyphId>(i));
    return renumbered;
}

std::string TrueTypeFace::subsetProgram(const std::vector<GlyphId>& glyphs) const {
    const Renumbering renumbered = renumbering(glyphs);
    std::vector<GlyphPiece> pieces;
    for (GlyphId glyph : glyphs) pieces.push_back(piece(glyph, renumbered));
    std::string program = tablesBefore(glyphs, pieces);
    for (const GlyphPiece& glyph : pieces) program += glyph.bytes;
    return program;
}

// A zlib stream is a header, deflate blocks and the Adler-32 of the whole. Blocks that end on a
// sync flush can follow one another, so each glyph is deflated once per process, alone, and its
// blocks are copied into every document that uses it.
TrueTypeFace::PackedPiece TrueTypeFace::pack(std::string_view bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw Error("Cannot compress a font");
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_SYNC_FLUSH);
    out.resize(out.size() - stream.avail_out);
    deflateEnd(&stream);
    if (result != Z_OK || stream.avail_in != 0) throw Error("Cannot compress a font");
    const uLong adler = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                                static_cast<uInt>(bytes.size()));
    return {std::move(out), adler, bytes.size()};
}

std::string TrueTypeFace::packedSubsetProgram(const std::vector<GlyphId>& glyphs, std::size_t& length) const {
    const Renumbering renumbered = renumbering(glyphs);
    std::vector<GlyphPiece> pieces;
    for (GlyphId glyph : glyphs) pieces.push_back(piece(glyph, renumbered));
    const std::string before = tablesBefore(glyphs, pieces);

    const PackedPiece first = pack(before);
    std::string out = "\x78\x9c";  // zlib header: deflate, 32K window
    out += first.blocks;
    uLong adler = first.adler;
    length = before.size();
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        PackedPiece fresh;
        const PackedPiece* packed = nullptr;
        if (pieces[i].composite) {
            fresh = pack(pieces[i].bytes);  // renumbered for this document
            packed = &fresh;
        } else {
            auto found = packedGlyphs_.find(glyphs[i]);
            if (found == packedGlyphs_.end()) found = packedGlyphs_.emplace(glyphs[i], pack(pieces[i].bytes)).first;
            packed = &found->second;
        }
        out += packed->blocks;
        adler = adler32_combine(adler, packed->adler, static_cast<z_off_t>(packed->length));
        length += packed->length;
    }
    out += std::string("\x03\x00", 2);  // an empty final block
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((adler >> shift) & 0xff);
    return out;
}

}  // namespace bp::exporter
