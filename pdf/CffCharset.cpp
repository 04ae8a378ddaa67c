#include "pdf/CffCharset.h"

#include <bitset>
#include <memory>

#include "pdf/FontBytes.h"

namespace bp::exporter {
namespace {

constexpr int kOpEscape = 12;
constexpr int kOpCharset = 15;
constexpr int kOpCharStrings = 17;
constexpr int kOpRos = 0x100 | 30;      // escaped operator 30
constexpr int kPredefinedCharsets = 2;  // offsets 0 to 2 name built-in charsets
constexpr std::uint32_t kMaxCid = 0xffff;

struct Span {
    qsizetype start = 0;
    qsizetype end = 0;
};

// An INDEX at `at`: its entries' spans; none when it runs past the table.
std::optional<std::vector<Span>> readIndex(const QByteArray& cff, qsizetype at, qsizetype& next) {
    const int count = u16(cff, at);
    if (at + 2 > cff.size()) return std::nullopt;
    std::vector<Span> entries;
    if (count == 0) {
        next = at + 2;
        return entries;
    }
    const int offSize = at + 3 <= cff.size() ? static_cast<unsigned char>(cff[at + 2]) : 0;
    if (offSize < 1 || offSize > 4) return std::nullopt;
    const qsizetype offsets = at + 3;
    const qsizetype data = offsets + qsizetype{count + 1} * offSize - 1;  // offsets count from 1
    if (data >= cff.size()) return std::nullopt;
    const auto offset = [&](int i) {
        std::uint32_t value = 0;
        for (int k = 0; k < offSize; ++k)
            value = value << 8 | static_cast<unsigned char>(cff[offsets + qsizetype{i} * offSize + k]);
        return data + qsizetype{value};
    };
    entries.reserve(static_cast<std::size_t>(count));
    qsizetype start = offset(0);
    for (int i = 0; i < count; ++i) {
        const qsizetype end = offset(i + 1);
        if (start < data + 1 || end < start || end > cff.size()) return std::nullopt;
        entries.push_back({start, end});
        start = end;
    }
    next = start;
    return entries;
}

struct TopDict {
    bool ros = false;
    qsizetype charset = 0;
    qsizetype charStrings = -1;
};

// The operators this reader needs; none when an operand runs past the dictionary.
std::optional<TopDict> readTopDict(const QByteArray& cff, Span span) {
    TopDict dict;
    qsizetype lastOperand = 0;
    for (qsizetype at = span.start; at < span.end;) {
        const int b0 = static_cast<unsigned char>(cff[at]);
        if (b0 <= 21) {
            int op = b0;
            if (b0 == kOpEscape) {
                if (at + 1 >= span.end) return std::nullopt;
                op = 0x100 | static_cast<unsigned char>(cff[at + 1]);
                ++at;
            }
            ++at;
            if (op == kOpRos) dict.ros = true;
            if (op == kOpCharset) dict.charset = lastOperand;
            if (op == kOpCharStrings) dict.charStrings = lastOperand;
            continue;
        }
        qsizetype length = 1;
        qsizetype value = 0;
        if (b0 == 28) {
            length = 3;
            value = s16(cff, at + 1);
        } else if (b0 == 29) {
            length = 5;
            value = static_cast<std::int32_t>(u32(cff, at + 1));
        } else if (b0 == 30) {  // a real, nibbles up to the one that ends it
            for (length = 1; at + length < span.end; ++length) {
                const int pair = static_cast<unsigned char>(cff[at + length]);
                if ((pair & 0x0f) == 0x0f || (pair >> 4) == 0x0f) break;
            }
            ++length;
        } else if (b0 >= 32 && b0 <= 246) {
            value = b0 - 139;
        } else if (b0 >= 247 && b0 <= 250) {
            length = 2;
            value = (b0 - 247) * 256 + static_cast<unsigned char>(cff[at + 1 < span.end ? at + 1 : at]) + 108;
        } else if (b0 >= 251 && b0 <= 254) {
            length = 2;
            value =
                -(b0 - 251) * 256 - static_cast<unsigned char>(cff[at + 1 < span.end ? at + 1 : at]) - 108;
        }
        if (at + length > span.end) return std::nullopt;
        lastOperand = value;
        at += length;
    }
    return dict;
}

// Formats 0 (a CID per glyph), 1 and 2 (ranges of CIDs with an 8- or 16-bit count).
std::optional<std::vector<std::uint16_t>> readCids(const QByteArray& cff, qsizetype at, std::size_t glyphs) {
    if (at >= cff.size()) return std::nullopt;
    const int format = static_cast<unsigned char>(cff[at++]);
    std::vector<std::uint16_t> cids{0};
    cids.reserve(glyphs);
    auto seen = std::make_unique<std::bitset<kMaxCid + 1>>();
    seen->set(0);
    const auto add = [&](std::uint32_t cid) {
        if (cid > kMaxCid || seen->test(cid)) return false;
        seen->set(cid);
        cids.push_back(static_cast<std::uint16_t>(cid));
        return true;
    };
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
        for (std::uint32_t cid = first; cid <= first + left && cids.size() < glyphs; ++cid)
            if (!add(cid)) return std::nullopt;
    }
    return cids;
}

}  // namespace

std::optional<CffCharset> readCffCharset(const QByteArray& cff) {
    if (cff.size() < 4) return std::nullopt;
    qsizetype at = static_cast<unsigned char>(cff[2]);  // the header's size
    qsizetype next = 0;
    if (!readIndex(cff, at, next)) return std::nullopt;  // names
    const auto topDicts = readIndex(cff, next, next);
    if (!topDicts || topDicts->empty()) return std::nullopt;
    const auto top = readTopDict(cff, topDicts->front());
    if (!top || top->charStrings <= 0) return std::nullopt;
    const auto charStrings = readIndex(cff, top->charStrings, next);
    if (!charStrings || charStrings->empty()) return std::nullopt;
    CffCharset charset;
    charset.cidKeyed = top->ros;
    if (!charset.cidKeyed) return charset;
    if (top->charset <= kPredefinedCharsets) return std::nullopt;  // those list names, not CIDs
    auto cids = readCids(cff, top->charset, charStrings->size());
    if (!cids) return std::nullopt;
    charset.cids = std::move(*cids);
    return charset;
}

}  // namespace bp::exporter
