/*
 * Finds out how a CFF font numbers its glyphs. The top dictionary gives the offsets of the glyph
 * programs, whose count is the number of glyphs, and of the charset, which is then expanded to one
 * CID per glyph. Damage at any step yields no result rather than a partial one.
 */
#include "pdf/CffCharset.h"

#include <algorithm>
#include <bitset>
#include <memory>

#include "pdf/CffStructures.h"
#include "pdf/FontBytes.h"

namespace bp::pdf {
namespace {

constexpr int kPredefinedCharsets = 2;  // offsets 0 to 2 name built-in charsets
constexpr std::uint32_t kMaxCid = 0xffff;

// Formats 0 (a CID per glyph), 1 and 2 (ranges of CIDs with an 8- or 16-bit count).
std::optional<std::vector<std::uint16_t>> readCids(const QByteArray& cff, qsizetype at, std::size_t glyphs) {
    if (at >= cff.size()) return std::nullopt;
    const int format = static_cast<unsigned char>(cff[at++]);
    // Glyph 0 always has CID 0 and is not stored in the table, so the list starts with it.
    std::vector<std::uint16_t> cids{0};
    cids.reserve(glyphs);
    // 65536 bits are 8 KiB, kept on the heap rather than the stack.
    auto seen = std::make_unique<std::bitset<kMaxCid + 1>>();
    seen->set(0);
    const auto add = [&](std::uint32_t cid) {
        if (cid > kMaxCid || seen->test(cid)) return false;
        seen->set(cid);
        cids.push_back(static_cast<std::uint16_t>(cid));
        return true;
    };
    // The table holds no length of its own; the glyph count ends the reading.
    while (cids.size() < glyphs) {
        if (format == 0) {
            if (at + 2 > cff.size() || !add(u16(cff, at))) return std::nullopt;
            at += 2;
            continue;
        }
        if (format != 1 && format != 2) return std::nullopt;
        const qsizetype rangeLength = format == 1 ? 3 : 4;
        if (at + rangeLength > cff.size()) return std::nullopt;
        const std::uint32_t first = u16(cff, at);
        const std::uint32_t left = format == 1 ? static_cast<unsigned char>(cff[at + 2]) : u16(cff, at + 2);
        at += rangeLength;
        // The count excludes the first CID: format 1 bytes 00 05 02 give 5, 6 and 7. The 32-bit
        // sum cannot wrap, so a range running past 0xffff is refused by add.
        for (std::uint32_t cid = first; cid <= first + left && cids.size() < glyphs; ++cid)
            if (!add(cid)) return std::nullopt;
    }
    return cids;
}

}  // namespace

std::optional<CffCharset> readCffCharset(const QByteArray& cff) {
    const std::optional<CffStart> start = readCffStart(cff);
    if (!start) return std::nullopt;
    const qsizetype charStringsAt = lastOperand(start->topDict, cff::kCharStrings);
    qsizetype next = 0;
    const auto charStrings = charStringsAt > 0 ? readCffIndex(cff, charStringsAt, next) : std::nullopt;
    if (!charStrings || charStrings->empty()) return std::nullopt;
    CffCharset charset;
    charset.cidKeyed = std::any_of(start->topDict.begin(), start->topDict.end(),
                                   [](const CffDictEntry& entry) { return entry.op == cff::kRos; });
    charset.glyphs = charStrings->size();
    // A font that is not CID-keyed is a valid result, with cids left empty.
    if (!charset.cidKeyed) return charset;
    const qsizetype charsetAt = lastOperand(start->topDict, cff::kCharset);
    if (charsetAt <= kPredefinedCharsets) return std::nullopt;  // those list names, not CIDs
    auto cids = readCids(cff, charsetAt, charStrings->size());
    if (!cids) return std::nullopt;
    charset.cids = std::move(*cids);
    return charset;
}

}  // namespace bp::pdf
