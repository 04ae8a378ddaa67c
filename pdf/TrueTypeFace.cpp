#include "pdf/TrueTypeFace.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "pdf/FontBytes.h"
#include "pdf/FontTableFields.h"
#include "pdf/ZlibPieces.h"
#include "text/Error.h"

namespace bp::pdf {
namespace {

constexpr std::uint32_t kChecksumMagic = 0xB1B0AFBA;

// Composite glyph flags.
constexpr std::uint16_t kArgsAreWords = 0x0001;
constexpr std::uint16_t kHaveScale = 0x0008;
constexpr std::uint16_t kMoreComponents = 0x0020;
constexpr std::uint16_t kHaveXYScale = 0x0040;
constexpr std::uint16_t kHaveTwoByTwo = 0x0080;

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

// Table sizes in a font file are padded to whole words.
std::size_t padded(std::size_t size) { return (size + 3) & ~std::size_t{3}; }

// head with long loca offsets and its checksum adjustment zero, to be set once the file is whole.
std::string subsetHead(const QByteArray& head) {
    std::string table(head.constData(), 54);
    set32(table, kHeadChecksumAdjustment, 0);
    set16(table, kHeadIndexToLocFormat, 1);
    return table;
}

std::string subsetHhea(const QByteArray& hhea, std::uint16_t glyphCount) {
    std::string table(hhea.constData(), 36);
    set16(table, kHheaNumberOfHMetrics, glyphCount);
    return table;
}

std::string subsetMaxp(const QByteArray& maxp, std::uint16_t glyphCount) {
    std::string table(maxp.constData(), static_cast<std::size_t>(maxp.size()));
    set16(table, kMaxpNumGlyphs, glyphCount);
    if (table.size() >= kMaxpHintingEnd) {
        set16(table, kMaxpMaxZones, 1);  // no twilight zone
        for (std::size_t at = kMaxpMaxZones + 2; at < kMaxpHintingEnd; ++at) table[at] = '\0';
    }
    return table;
}

struct FontTable {
    std::string_view tag;
    std::string data;
};

// glyf's data, which follows the file's other tables.
struct GlyfData {
    std::uint32_t length = 0;
    std::uint32_t checksum = 0;
};

// The offset table that opens a font file of tableCount tables.
std::string offsetTable(std::uint16_t tableCount) {
    std::uint16_t searchRange = 1, entrySelector = 0;
    while (searchRange * 2 <= tableCount) {
        searchRange *= 2;
        ++entrySelector;
    }
    std::string out;
    put32(out, 0x00010000);
    put16(out, tableCount);
    put16(out, static_cast<std::uint16_t>(searchRange * 16));
    put16(out, entrySelector);
    put16(out, static_cast<std::uint16_t>(tableCount * 16 - searchRange * 16));
    return out;
}

// The font file up to glyf's data: the directory of the tables, in their order, then the data
// of every one but glyf (empty here), head's checksum adjustment counting glyf in.
std::string fontFileBefore(const std::vector<FontTable>& tables, const GlyfData& glyf) {
    const std::size_t dataStart = 12 + 16 * tables.size();
    std::size_t glyfOffset = dataStart;
    for (const auto& [tag, data] : tables)
        if (tag != "glyf") glyfOffset += padded(data.size());
    std::string file = offsetTable(static_cast<std::uint16_t>(tables.size()));
    std::size_t offset = dataStart;
    std::size_t headOffset = 0;
    for (const auto& [tag, data] : tables) {
        const bool isGlyf = tag == "glyf";
        if (tag == "head") headOffset = offset;
        file.append(tag);
        put32(file, isGlyf ? glyf.checksum : checksum(data));
        put32(file, static_cast<std::uint32_t>(isGlyf ? glyfOffset : offset));
        put32(file, isGlyf ? glyf.length : static_cast<std::uint32_t>(data.size()));
        if (!isGlyf) offset += padded(data.size());
    }
    for (const auto& table : tables) {
        file += table.data;
        file.resize(padded(file.size()));
    }
    set32(file, headOffset + kHeadChecksumAdjustment, kChecksumMagic - checksum(file) - glyf.checksum);
    return file;
}

constexpr std::uint16_t kHaveInstructions = 0x0100;

// Walks the components of a composite glyph, calling visit(offsetOfGlyphIndex). Returns where the
// component records end (the glyph's instructions follow), or -1 for a simple or cut-off glyph.
template <typename Visit>
qsizetype forEachComponent(const QByteArray& glyph, Visit visit) {
    if (glyph.size() < 10 || s16(glyph, 0) >= 0) return -1;
    qsizetype at = 10;
    for (;;) {
        if (at + 4 > glyph.size()) return -1;
        const std::uint16_t flags = u16(glyph, at);
        visit(at + 2);
        at += 4 + ((flags & kArgsAreWords) ? 4 : 2);
        if (flags & kHaveScale)
            at += 2;
        else if (flags & kHaveXYScale)
            at += 4;
        else if (flags & kHaveTwoByTwo)
            at += 8;
        if (!(flags & kMoreComponents)) return at <= glyph.size() ? at : -1;
    }
}

// A simple glyph's outline without its hinting instructions (their length left 0); a glyph too
// short to hold what its header says stays as it is.
void dropSimpleInstructions(std::string& glyph) {
    const QByteArray view = QByteArray::fromRawData(glyph.data(), static_cast<qsizetype>(glyph.size()));
    const int contours = s16(view, 0);
    if (glyph.size() < 10 || contours < 0) return;
    const std::size_t lengthAt = 10 + 2 * static_cast<std::size_t>(contours);
    if (lengthAt + 2 > glyph.size()) return;
    const std::size_t length = u16(view, static_cast<qsizetype>(lengthAt));
    if (lengthAt + 2 + length > glyph.size()) return;
    glyph.erase(lengthAt + 2, length);
    set16(glyph, lengthAt, 0);
}

}  // namespace

TrueTypeFace::TrueTypeFace(const QRawFont& font) : PdfFace(font) {
    maxp_ = font.fontTable("maxp");
    loca_ = font.fontTable("loca");
    glyf_ = font.fontTable("glyf");
    if (maxp_.size() < 6 || loca_.isEmpty() || glyf_.isEmpty())
        throw Error(message("has no TrueType outlines to embed"));
    longOffsets_ = s16(headTable(), kHeadIndexToLocFormat) == 1;
    glyphCount_ = u16(maxp_, kMaxpNumGlyphs);
    glyphCount_ = std::min<int>(glyphCount_, static_cast<int>(loca_.size() / (longOffsets_ ? 4 : 2)) - 1);
}

QByteArray TrueTypeFace::glyphData(GlyphId glyph) const {
    if (glyph >= glyphCount_) return {};
    const auto offset = [&](int i) -> qsizetype {
        return longOffsets_ ? u32(loca_, qsizetype{4} * i) : 2 * qsizetype{u16(loca_, qsizetype{2} * i)};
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

// One glyph's outline as the subset carries it: components renumbered, hinting instructions
// dropped, padded to whole words.
TrueTypeFace::GlyphPiece TrueTypeFace::piece(GlyphId glyph, const Renumbering& renumbered) const {
    const QByteArray data = glyphData(glyph);
    GlyphPiece result;
    result.bytes.assign(data.constData(), static_cast<std::size_t>(data.size()));
    const qsizetype componentsEnd = forEachComponent(data, [&](qsizetype at) {
        const auto found = renumbered.find(u16(data, at));
        set16(result.bytes, static_cast<std::size_t>(at), found == renumbered.end() ? 0 : found->second);
        const auto flagsAt = static_cast<std::size_t>(at - 2);
        set16(result.bytes, flagsAt, static_cast<std::uint16_t>(u16(data, at - 2) & ~kHaveInstructions));
        result.composite = true;
    });
    if (result.composite) {
        if (componentsEnd > 0) result.bytes.resize(static_cast<std::size_t>(componentsEnd));
    } else {
        dropSimpleInstructions(result.bytes);
    }
    result.bytes.resize(padded(result.bytes.size()));
    result.checksum = checksum(result.bytes);
    return result;
}

// loca and hmtx of the subset whose glyph i is the old glyphs[i] and takes sizes[i] bytes of glyf.
TrueTypeFace::GlyphIndex TrueTypeFace::glyphIndex(const std::vector<GlyphId>& glyphs,
                                                  const std::vector<std::uint32_t>& sizes) const {
    GlyphIndex index;
    index.loca.reserve(4 * glyphs.size() + 4);
    index.hmtx.reserve(4 * glyphs.size());
    const int metrics = horizontalMetrics();
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        put32(index.loca, index.glyfLength);
        index.glyfLength += sizes[i];
        const GlyphId old = glyphs[i];
        put16(index.hmtx, static_cast<std::uint16_t>(advance(old)));
        const qsizetype lsb = old < metrics ? 4 * old + 2 : 4 * metrics + 2 * (old - metrics);
        put16(index.hmtx, u16(hmtxTable(), lsb));
    }
    put32(index.loca, index.glyfLength);
    return index;
}

// The table directory and every table but glyf, which comes last: glyph i's outline takes
// sizes[i] bytes of it, and glyfChecksum is its checksum.
std::string TrueTypeFace::tablesBefore(const std::vector<GlyphId>& glyphs,
                                       const std::vector<std::uint32_t>& sizes,
                                       std::uint32_t glyfChecksum) const {
    const auto count = static_cast<std::uint16_t>(glyphs.size());
    GlyphIndex index = glyphIndex(glyphs, sizes);
    // The directory lists tags in ascending order; the data of glyf goes last.
    std::vector<FontTable> tables;
    tables.push_back({"glyf", std::string()});
    tables.push_back({"head", subsetHead(headTable())});
    tables.push_back({"hhea", subsetHhea(hheaTable(), count)});
    tables.push_back({"hmtx", std::move(index.hmtx)});
    tables.push_back({"loca", std::move(index.loca)});
    tables.push_back({"maxp", subsetMaxp(maxp_, count)});
    return fontFileBefore(tables, {index.glyfLength, glyfChecksum});
}

TrueTypeFace::Renumbering TrueTypeFace::renumbering(const std::vector<GlyphId>& glyphs) {
    Renumbering renumbered;
    for (std::size_t i = 0; i < glyphs.size(); ++i) renumbered.emplace(glyphs[i], static_cast<GlyphId>(i));
    return renumbered;
}

// The outlines of glyphs[first...], in order, with their sizes and checksum added.
std::string TrueTypeFace::outlines(const std::vector<GlyphId>& glyphs, std::size_t first,
                                   std::vector<std::uint32_t>& sizes, std::uint32_t& checksum) const {
    const Renumbering renumbered = renumbering(glyphs);
    std::string bytes;
    for (std::size_t i = first; i < glyphs.size(); ++i) {
        const GlyphPiece glyph = piece(glyphs[i], renumbered);
        sizes.push_back(static_cast<std::uint32_t>(glyph.bytes.size()));
        checksum += glyph.checksum;
        bytes += glyph.bytes;
    }
    return bytes;
}

std::string TrueTypeFace::subsetProgram(const std::vector<GlyphId>& glyphs) const {
    std::vector<std::uint32_t> sizes;
    std::uint32_t glyfChecksum = 0;
    const std::string glyf = outlines(glyphs, 0, sizes, glyfChecksum);
    return tablesBefore(glyphs, sizes, glyfChecksum) + glyf;
}

PackedOutlines TrueTypeFace::packedOutlines(const std::vector<GlyphId>& glyphs) const {
    PackedOutlines packed;
    packed.count = glyphs.size();
    const std::string bytes = outlines(glyphs, 0, packed.sizes, packed.checksum);
    packed.run = deflateRun(bytes, DeflateEffort::Smallest);
    return packed;
}

// The glyf table comes last, so the program is the other tables, deflated now, then the outlines
// packed before, then each further glyph deflated alone: once per face object for a simple one,
// with its size and checksum, now for a composite, whose parts are numbered for this subset. Each
// glyph alone makes a few kilobytes more than deflating them together, but costs a document
// nothing.
std::string TrueTypeFace::packedSubsetProgram(const std::vector<GlyphId>& glyphs, std::size_t& length,
                                              const PackedOutlines* start) const {
    if (start && (start->count > glyphs.size() || start->sizes.size() != start->count)) start = nullptr;
    std::vector<std::uint32_t> sizes;
    std::uint32_t glyfChecksum = 0;
    if (start) {
        sizes = start->sizes;
        glyfChecksum = start->checksum;
    }
    std::optional<Renumbering> renumbered;  // only a glyph not packed before needs it
    std::vector<PackedGlyph> composites;    // numbered for this subset: not kept
    composites.reserve(glyphs.size() - sizes.size());
    std::vector<const DeflateRun*> runs;
    for (std::size_t i = sizes.size(); i < glyphs.size(); ++i) {
        const PackedGlyph* packed = nullptr;
        if (const auto found = packedGlyphs_.find(glyphs[i]); found != packedGlyphs_.end()) {
            packed = &found->second;
        } else {
            if (!renumbered) renumbered = renumbering(glyphs);
            const GlyphPiece glyph = piece(glyphs[i], *renumbered);
            PackedGlyph made{
                deflateRun(glyph.bytes, glyph.composite ? DeflateEffort::Fast : DeflateEffort::Smallest),
                glyph.checksum};
            if (glyph.composite)
                packed = &composites.emplace_back(std::move(made));
            else
                packed = &packedGlyphs_.emplace(glyphs[i], std::move(made)).first->second;
        }
        runs.push_back(&packed->run);
        sizes.push_back(static_cast<std::uint32_t>(packed->run.length));
        glyfChecksum += packed->checksum;
    }
    ZlibStream program;
    program.append(deflateRun(tablesBefore(glyphs, sizes, glyfChecksum), DeflateEffort::Fast));
    if (start) program.append(start->run);
    for (const DeflateRun* run : runs) program.append(*run);
    length = program.length();
    return program.finish();
}

}  // namespace bp::pdf
