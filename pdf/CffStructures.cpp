/*
 * Reads INDEXes, DICTs and the opening of a CFF table as spans, which are positions in the
 * caller's bytes and mean nothing without them. readCffStart chains the readers: each INDEX ends
 * where the next begins, so next carries the position from the names through the top DICTs to the
 * strings. An INDEX or DICT that fails a check gives no value rather than a partial list.
 * lastOperand then looks operators up in the entries read.
 */
#include "pdf/CffStructures.h"

#include "pdf/FontBytes.h"

namespace bp::pdf {

std::optional<std::vector<CffSpan>> readCffIndex(const QByteArray& cff, qsizetype at, qsizetype& next) {
    if (at < 0 || at + 2 > cff.size()) return std::nullopt;
    const int count = u16(cff, at);
    std::vector<CffSpan> entries;
    // An empty INDEX is its count alone: two bytes, with no offset size and no offsets.
    if (count == 0) {
        next = at + 2;
        return entries;
    }
    const int offSize = at + 3 <= cff.size() ? static_cast<unsigned char>(cff[at + 2]) : 0;
    if (offSize < 1 || offSize > 4) return std::nullopt;
    const qsizetype offsets = at + 3;
    // For two entries with one-byte offsets in an INDEX at 10, the offsets fill 13 to 15 and data
    // is 15, so offset 1 leads to byte 16. data is also the last byte of the offsets, so the check
    // below covers reading them.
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
        // Offset 0 would point back into the offsets, and an entry may not end before it starts;
        // equal offsets make an empty entry.
        if (start < data + 1 || end < start || end > cff.size()) return std::nullopt;
        entries.push_back({start, end});
        start = end;
    }
    next = start;
    return entries;
}

std::optional<std::vector<CffDictEntry>> readCffDict(const QByteArray& cff, CffSpan dict) {
    if (dict.start < 0 || dict.end > cff.size() || dict.start > dict.end) return std::nullopt;
    std::vector<CffDictEntry> entries;
    CffDictEntry entry;
    entry.operands.start = dict.start;
    const auto byteAt = [&](qsizetype at) { return static_cast<unsigned char>(cff[at]); };
    for (qsizetype at = dict.start; at < dict.end;) {
        const int b0 = byteAt(at);
        if (b0 <= 21) {
            entry.operands.end = at;
            entry.op = b0;
            if (b0 == cff::kEscape) {
                if (at + 1 >= dict.end) return std::nullopt;
                entry.op = 0x100 | byteAt(++at);
            }
            ++at;
            entries.push_back(std::move(entry));
            entry = CffDictEntry{};
            entry.operands.start = at;
            continue;
        }
        qsizetype length = 1;
        std::int32_t value = 0;
        if (b0 == 28) {
            length = 3;
            value = s16(cff, at + 1);
        } else if (b0 == 29) {
            length = 5;
            value = static_cast<std::int32_t>(u32(cff, at + 1));
        } else if (b0 == 30) {  // a real, nibbles up to the one that ends it
            // A real without its ending nibble leaves length one past the DICT, which the check
            // below refuses.
            for (length = 1; at + length < dict.end; ++length) {
                const int pair = byteAt(at + length);
                if ((pair & 0x0f) == 0x0f || (pair >> 4) == 0x0f) break;
            }
            ++length;
        } else if (b0 >= 32 && b0 <= 246) {
            value = b0 - 139;
        } else if (b0 >= 247 && b0 <= 254) {
            length = 2;
            const int next = at + 1 < dict.end ? byteAt(at + 1) : 0;
            // 248 then 10 gives 256 + 10 + 108 = 374; 252 then 10 gives -374.
            value = b0 <= 250 ? (b0 - 247) * 256 + next + 108 : -(b0 - 251) * 256 - next - 108;
        } else {
            return std::nullopt;  // 22 to 27 and 255 are reserved
        }
        if (at + length > dict.end) return std::nullopt;
        entry.values.push_back(value);
        at += length;
    }
    // Operands after the last operator belong to no entry and are dropped.
    return entries;
}

std::int32_t lastOperand(const std::vector<CffDictEntry>& dict, int op, std::int32_t absent) {
    // The first entry with this operator and at least one operand decides. For Private, a size and
    // then an offset, that gives the offset.
    for (const CffDictEntry& entry : dict)
        if (entry.op == op && !entry.values.empty()) return entry.values.back();
    return absent;
}

std::optional<CffStart> readCffStart(const QByteArray& cff) {
    if (cff.size() < 4) return std::nullopt;
    qsizetype next = static_cast<unsigned char>(cff[2]);      // the header's size
    if (!readCffIndex(cff, next, next)) return std::nullopt;  // names
    CffStart start;
    // Taken before next moves on, while it still marks the end of the name INDEX.
    start.beforeTopDicts = {0, next};
    const auto topDicts = readCffIndex(cff, next, next);
    if (!topDicts || topDicts->empty()) return std::nullopt;
    auto top = readCffDict(cff, topDicts->front());
    if (!top) return std::nullopt;
    start.topDict = std::move(*top);
    auto strings = readCffIndex(cff, next, next);
    if (!strings) return std::nullopt;
    start.strings = std::move(*strings);
    return start;
}

}  // namespace bp::pdf
