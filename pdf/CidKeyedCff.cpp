/*
 * Takes a CID-keyed CFF table apart once, then writes the front of each subset from the pieces.
 * read copies out the header, names, top DICT entries, strings and font DICTs, notes the font DICT
 * of each glyph, and refuses the table when one of these cannot be read. programBefore picks the
 * font DICTs its glyphs use, builds the parts, works out where each lands and ends with the
 * offsets of the charstring INDEX. The caller appends the charstrings themselves, in the order of
 * the sizes it passed.
 */
#include "pdf/CidKeyedCff.h"

#include <algorithm>

#include "pdf/CffStructures.h"
#include "pdf/FontBytes.h"

namespace bp::pdf {
namespace {

// Stands for "no font" both where a table is read and where fonts are renumbered. readFontDicts
// refuses 255 or more font DICTs, so no real index can equal it.
constexpr std::uint8_t kNoFont = 0xff;
constexpr char kAbsoluteOffsetSize = 4;  // the header's byte for it

// Undoes the numbering readCffDict gives escaped operators: 0x124 (FDArray) becomes the bytes 12
// and 36.
void putOperator(std::string& out, int op) {
    if (op & 0x100) out += static_cast<char>(cff::kEscape);
    out += static_cast<char>(op & 0xff);
}

// As the 32-bit operand (29), so a DICT's size does not depend on where things land.
void putOffsetOperand(std::string& out, std::uint32_t value) {
    out += static_cast<char>(29);
    put32(out, value);
}

// The entries as they stand, but the operators left out.
std::string entriesBut(const QByteArray& cff, const std::vector<CffDictEntry>& dict,
                       std::initializer_list<int> leftOut) {
    std::string kept;
    for (const CffDictEntry& entry : dict) {
        if (std::find(leftOut.begin(), leftOut.end(), entry.op) != leftOut.end()) continue;
        // The operands are copied as bytes, not written from values, because a real's value is
        // read as 0. Their span stops before the operator, so that is put back after them.
        kept.append(cff.constData() + entry.operands.start, static_cast<std::size_t>(entry.operands.size()));
        putOperator(kept, entry.op);
    }
    return kept;
}

std::string bytesOf(const QByteArray& cff, CffSpan span) {
    return std::string(cff.constData() + span.start, static_cast<std::size_t>(span.size()));
}

// The string IDs an entry names: each operand of the operators that take one, the first two of
// ROS (registry and ordering; its third is a number).
std::vector<std::int32_t> stringIds(const CffDictEntry& entry) {
    switch (entry.op) {
    case cff::kVersion:
    case cff::kNotice:
    case cff::kFullName:
    case cff::kFamilyName:
    case cff::kWeight:
    case cff::kCopyright:
    case cff::kPostScript:
    case cff::kBaseFontName:
    case cff::kFontName: return entry.values;
    case cff::kRos:
        // A ROS with fewer than two operands yields just those it has.
        return {entry.values.begin(), entry.values.begin() + std::min<std::size_t>(2, entry.values.size())};
    default: return {};
    }
}

// A font DICT's name, where it is one of the string INDEX's.
const CffDictEntry* ownName(const std::vector<CffDictEntry>& dict, std::size_t strings) {
    for (const CffDictEntry& entry : dict) {
        if (entry.op != cff::kFontName || entry.values.size() != 1) continue;
        // ID 391 is entry 0 of the string INDEX. A lower ID names a standard string, which needs
        // no copy, so such a FontName is not reported and stays among the entries as it is. The
        // 64-bit difference cannot overflow, whatever the operand.
        const std::int64_t id = std::int64_t{entry.values[0]} - cff::kStandardStrings;
        if (id >= 0 && static_cast<std::size_t>(id) < strings) return &entry;
    }
    return nullptr;
}

// Formats 0 (a font per glyph) and 3 (ranges of glyphs); kNoFont where it names none.
std::optional<std::vector<std::uint8_t>> readFontSelection(const QByteArray& cff, qsizetype at,
                                                           std::size_t glyphs, std::size_t fonts) {
    // A top DICT without FDSelect arrives here as -1 and is refused.
    if (at <= 0 || at >= cff.size()) return std::nullopt;
    std::vector<std::uint8_t> fontOf(glyphs, kNoFont);
    const int format = static_cast<unsigned char>(cff[at]);
    if (format == 0) {
        if (at + 1 + static_cast<qsizetype>(glyphs) > cff.size()) return std::nullopt;
        for (std::size_t glyph = 0; glyph < glyphs; ++glyph)
            fontOf[glyph] = static_cast<std::uint8_t>(cff[at + 1 + static_cast<qsizetype>(glyph)]);
    } else if (format == 3) {
        const int ranges = u16(cff, at + 1);
        const qsizetype first = at + 3;
        if (ranges == 0 || first + 3 * qsizetype{ranges} + 2 > cff.size()) return std::nullopt;
        for (int i = 0; i < ranges; ++i) {
            const qsizetype range = first + 3 * qsizetype{i};
            const std::size_t from = u16(cff, range);
            // A range holds its first glyph and its font, and ends where the next one starts. With
            // ranges at 0 (font 2) and 5 (font 1) and the sentinel 8, glyphs 0 to 4 get font 2 and
            // 5 to 7 get font 1. Cutting the end to the glyph count keeps the writes inside
            // fontOf.
            const std::size_t to =
                std::min<std::size_t>(u16(cff, range + 3), glyphs);  // the next or the sentinel
            const auto font = static_cast<std::uint8_t>(cff[range + 2]);
            for (std::size_t glyph = from; glyph < to; ++glyph) fontOf[glyph] = font;
        }
    } else {
        return std::nullopt;
    }
    // Also catches glyphs that no range covered: they still hold kNoFont, which is above any count
    // of fonts readFontDicts accepts. After this, each entry can index the font DICTs unchecked,
    // as usedFonts does.
    if (std::any_of(fontOf.begin(), fontOf.end(), [&](std::uint8_t font) { return font >= fonts; }))
        return std::nullopt;
    return fontOf;
}

// A 16-bit operand (28).
void putShortOperand(std::string& out, std::uint16_t value) {
    out += static_cast<char>(28);
    put16(out, value);
}

// An INDEX's count, offset size and offsets for entries of these sizes; their data follows.
std::string indexBefore(const std::vector<std::uint32_t>& sizes) {
    std::string index;
    put16(index, static_cast<std::uint16_t>(sizes.size()));
    // An INDEX without entries must stop after its count, as readCffIndex expects.
    if (sizes.empty()) return index;
    // Offsets count from 1, so this sum is the last and largest one, and it sets the width of them
    // all. Sizes 3 and 5 give the offsets 1, 4 and 9, one byte each; a single entry of 255 bytes
    // already needs two, as its end is 256.
    std::uint64_t total = 1;
    for (std::uint32_t size : sizes) total += size;
    const int offSize = total <= 0xff ? 1 : total <= 0xffff ? 2 : total <= 0xffffff ? 3 : 4;
    index += static_cast<char>(offSize);
    index.reserve(index.size() + (sizes.size() + 1) * static_cast<std::size_t>(offSize));
    std::uint32_t offset = 1;
    const auto putOffset = [&] {
        for (int shift = 8 * (offSize - 1); shift >= 0; shift -= 8)
            index += static_cast<char>((offset >> shift) & 0xff);
    };
    putOffset();
    for (std::uint32_t size : sizes) {
        offset += size;
        putOffset();
    }
    return index;
}

// Format 0 (a CID per glyph) or 2 (runs of consecutive CIDs), whichever is shorter.
std::string charsetOf(const std::vector<std::uint16_t>& cids) {
    std::vector<std::pair<std::uint16_t, std::uint16_t>> runs;  // first CID, glyphs after it
    // Starts at 1 because a charset leaves out glyph 0, which is .notdef in any font. The list
    // must therefore begin with .notdef's CID.
    for (std::size_t i = 1; i < cids.size(); ++i) {
        if (!runs.empty() && cids[i] == runs.back().first + runs.back().second + 1u)
            ++runs.back().second;
        else
            runs.emplace_back(cids[i], 0);
    }
    std::string charset;
    // Both sides leave out the format byte. A run takes 4 bytes and a single CID 2: after .notdef,
    // CIDs 5, 6, 7 make one run, 4 bytes against 6, so format 2 is used. With 20 added it is 8
    // against 8, and a tie goes to format 0.
    if (4 * runs.size() < 2 * (cids.size() - 1)) {
        charset += static_cast<char>(2);
        for (const auto& [first, left] : runs) {
            put16(charset, first);
            put16(charset, left);
        }
    } else {
        charset += static_cast<char>(0);
        for (std::size_t i = 1; i < cids.size(); ++i) put16(charset, cids[i]);
    }
    return charset;
}

// Format 0 (a font per glyph) or 3 (runs of glyphs of one font), whichever is shorter.
std::string fontSelectionOf(const std::vector<std::uint8_t>& fonts) {
    std::vector<std::size_t> runStarts;
    for (std::size_t i = 0; i < fonts.size(); ++i)
        if (i == 0 || fonts[i] != fonts[i - 1]) runStarts.push_back(i);
    std::string selection;
    // A count, three bytes for each run and the sentinel, against a byte for each glyph: 20 glyphs
    // in 3 runs take 2 + 9 + 2 = 13 bytes, so the runs win.
    if (2 + 3 * runStarts.size() + 2 < fonts.size()) {
        selection += static_cast<char>(3);
        put16(selection, static_cast<std::uint16_t>(runStarts.size()));
        for (std::size_t start : runStarts) {
            put16(selection, static_cast<std::uint16_t>(start));
            selection += static_cast<char>(fonts[start]);
        }
        // The sentinel, one past the last glyph, ends the last run.
        put16(selection, static_cast<std::uint16_t>(fonts.size()));
    } else {
        selection += static_cast<char>(0);
        selection.append(fonts.begin(), fonts.end());
    }
    return selection;
}

std::optional<std::vector<std::vector<CffDictEntry>>> readFontDicts(const QByteArray& cff,
                                                                    const std::vector<CffDictEntry>& top) {
    qsizetype next = 0;
    // Without an FDArray the offset is -1, which readCffIndex refuses.
    const auto spans = readCffIndex(cff, lastOperand(top, cff::kFdArray, -1), next);
    if (!spans || spans->empty() || spans->size() >= kNoFont) return std::nullopt;
    std::vector<std::vector<CffDictEntry>> dicts;
    for (const CffSpan& span : *spans) {
        auto dict = readCffDict(cff, span);
        if (!dict) return std::nullopt;
        dicts.push_back(std::move(*dict));
    }
    return dicts;
}

// The strings every subset keeps: the first ones, up to the last the top DICT names or a font
// DICT names but by its FontName.
std::size_t keptStrings(const std::vector<CffDictEntry>& top,
                        const std::vector<std::vector<CffDictEntry>>& fontDicts, std::size_t strings) {
    // String IDs are positions, and the copied DICT entries keep theirs, so strings can be dropped
    // only from the end. If 394 is the highest ID named, entries 0 to 3 stay, even those nobody
    // names, and the font names that stringIndex adds start at 395.
    std::int64_t kept = 0;
    const auto keep = [&](const CffDictEntry& entry) {
        for (std::int32_t id : stringIds(entry))
            kept = std::max(kept, std::int64_t{id} - cff::kStandardStrings + 1);
    };
    for (const CffDictEntry& entry : top) keep(entry);
    // A font DICT's own name is left out of the count because it is stored with the font and gets
    // a new ID in each subset. ownName returns a pointer into this same dict, so comparing
    // addresses singles out that one entry.
    for (const auto& dict : fontDicts)
        for (const CffDictEntry& entry : dict)
            if (&entry != ownName(dict, strings)) keep(entry);
    // An ID past the end of the string INDEX must not make read copy strings that are not there.
    return std::min(static_cast<std::size_t>(kept), strings);
}

}  // namespace

// Splits one font DICT into what a subset can copy as it stands and what fontDictIndex writes
// anew: its Private entry, whose offset differs between subsets, and its name, whose string ID
// does.
std::optional<CidKeyedCff::FontDict> CidKeyedCff::fontDictOf(const QByteArray& cff,
                                                             const std::vector<CffDictEntry>& dict,
                                                             const std::vector<CffSpan>& strings) {
    const auto privateEntry =
        std::find_if(dict.begin(), dict.end(), [](const CffDictEntry& e) { return e.op == cff::kPrivate; });
    if (privateEntry == dict.end() || privateEntry->values.size() != 2) return std::nullopt;
    // Private's operands are the size and then the offset. Spans outside the table, or with a
    // negative size, are refused by readCffDict.
    const CffSpan privateSpan{privateEntry->values[1],
                              qsizetype{privateEntry->values[1]} + privateEntry->values[0]};
    const auto privateDict = readCffDict(cff, privateSpan);
    if (!privateDict) return std::nullopt;
    FontDict kept;
    const CffDictEntry* name = ownName(dict, strings.size());
    // FontName is dropped only when its string is copied below; otherwise the entry would vanish
    // with nothing to replace it.
    kept.entries = entriesBut(cff, dict,
                              name ? std::initializer_list<int>{cff::kPrivate, cff::kFontName}
                                   : std::initializer_list<int>{cff::kPrivate});
    if (name)
        kept.name = bytesOf(
            cff, strings[static_cast<std::size_t>(std::int64_t{name->values[0]} - cff::kStandardStrings)]);
    // The charstrings come without subroutines or hints: what the hints were measured against
    // goes too.
    kept.privateDict = entriesBut(
        cff, *privateDict,
        {cff::kSubrs, cff::kBlueValues, cff::kOtherBlues, cff::kFamilyBlues, cff::kFamilyOtherBlues,
         cff::kStdHw, cff::kStdVw, cff::kBlueScale, cff::kBlueShift, cff::kBlueFuzz, cff::kStemSnapH,
         cff::kStemSnapV, cff::kForceBold, cff::kLanguageGroup, cff::kExpansionFactor});
    return kept;
}

// The pieces are copies, so the result does not depend on cff staying alive. glyphs is the font's
// glyph count, which sets the length of fontOf_ and so the glyph numbers programBefore accepts.
std::optional<CidKeyedCff> CidKeyedCff::read(const QByteArray& cff, std::size_t glyphs) {
    const std::optional<CffStart> start = readCffStart(cff);
    // Four bytes are needed at least, because the header's fourth is overwritten below.
    if (!start || glyphs == 0 || start->beforeTopDicts.size() < 4) return std::nullopt;
    const auto& top = start->topDict;
    // ROS is the operator that marks a CID-keyed font.
    if (std::none_of(top.begin(), top.end(), [](const CffDictEntry& e) { return e.op == cff::kRos; }))
        return std::nullopt;
    const auto fontDicts = readFontDicts(cff, top);
    if (!fontDicts) return std::nullopt;
    CidKeyedCff font;
    font.start_ = bytesOf(cff, start->beforeTopDicts);
    // The copied header stated the offset size of the source table; the subsets write their
    // offsets in four bytes.
    font.start_[3] = kAbsoluteOffsetSize;
    // Identifiers of the whole font go too: a reader may cache glyphs by them.
    font.topEntries_ = entriesBut(cff, top,
                                  {cff::kCharset, cff::kEncoding, cff::kCharStrings, cff::kPrivate,
                                   cff::kFdArray, cff::kFdSelect, cff::kUniqueId, cff::kXuid, cff::kUidBase});
    const std::size_t kept = keptStrings(top, *fontDicts, start->strings.size());
    for (std::size_t i = 0; i < kept; ++i) font.strings_.push_back(bytesOf(cff, start->strings[i]));
    for (const auto& dict : *fontDicts) {
        auto fontDict = fontDictOf(cff, dict, start->strings);
        if (!fontDict) return std::nullopt;
        font.fonts_.push_back(std::move(*fontDict));
    }
    // Comes after the font DICTs because each glyph's font is checked against their number.
    auto fontOf = readFontSelection(cff, lastOperand(top, cff::kFdSelect, -1), glyphs, font.fonts_.size());
    if (!fontOf) return std::nullopt;
    font.fontOf_ = std::move(*fontOf);
    return font;
}

// The font DICTs the glyphs use, renumbered in the order first used.
CidKeyedCff::UsedFonts CidKeyedCff::usedFonts(const std::vector<std::uint16_t>& glyphs) const {
    UsedFonts fonts;
    std::vector<std::uint8_t> renumbered(fonts_.size(), kNoFont);
    fonts.ofGlyph.reserve(glyphs.size());
    for (std::uint16_t glyph : glyphs) {
        // A reference into the table, so that setting it below is remembered for later glyphs.
        // Glyphs with fonts 3, 3, 1 give used {3, 1} and ofGlyph {0, 0, 1}.
        std::uint8_t& font = renumbered[fontOf_[glyph]];
        if (font == kNoFont) {
            font = static_cast<std::uint8_t>(fonts.used.size());
            fonts.used.push_back(fontOf_[glyph]);
        }
        fonts.ofGlyph.push_back(font);
    }
    return fonts;
}

// The top DICT's strings, then the names of the font DICTs used, in their order.
std::string CidKeyedCff::stringIndex(const std::vector<std::uint8_t>& used) const {
    std::string data;
    std::vector<std::uint32_t> sizes;
    const auto add = [&](const std::string& text) {
        data += text;
        sizes.push_back(static_cast<std::uint32_t>(text.size()));
    };
    // These come first so that the IDs in the copied entries still lead to the same strings.
    for (const std::string& text : strings_) add(text);
    for (std::uint8_t font : used)
        if (!fonts_[font].name.empty()) add(fonts_[font].name);
    return indexBefore(sizes) + data;
}

// The four offsets count from the start of the table. Their operands and operators add 26 bytes
// whatever the values, so programBefore can call this once to measure and again to write.
std::string CidKeyedCff::topDictIndex(const Offsets& at) const {
    std::string dict = topEntries_;
    for (const auto& [op, offset] :
         {std::pair{cff::kCharset, at.charset}, std::pair{cff::kFdSelect, at.selection},
          std::pair{cff::kFdArray, at.fontDicts}, std::pair{cff::kCharStrings, at.charStrings}}) {
        putOffsetOperand(dict, static_cast<std::uint32_t>(offset));
        putOperator(dict, op);
    }
    return indexBefore({static_cast<std::uint32_t>(dict.size())}) + dict;
}

// Each private DICT follows the one before it from privateAt on.
std::string CidKeyedCff::fontDictIndex(const std::vector<std::uint8_t>& used, std::size_t privateAt) const {
    std::string data;
    std::vector<std::uint32_t> sizes;
    // Must give out IDs just as stringIndex lays out the names: after the kept strings, in the
    // order of used, passing over fonts without a name. With 4 kept strings the first name gets
    // 391 + 4 = 395. A change to one of the two methods has to be made in the other.
    auto nameId = static_cast<std::uint16_t>(cff::kStandardStrings + strings_.size());
    for (std::uint8_t font : used) {
        const FontDict& dict = fonts_[font];
        const std::size_t before = data.size();
        data += dict.entries;
        if (!dict.name.empty()) {
            putShortOperand(data, nameId++);
            putOperator(data, cff::kFontName);
        }
        // Size first, then offset, the order fontDictOf reads them in.
        putOffsetOperand(data, static_cast<std::uint32_t>(dict.privateDict.size()));
        putOffsetOperand(data, static_cast<std::uint32_t>(privateAt));
        putOperator(data, cff::kPrivate);
        privateAt += dict.privateDict.size();
        sizes.push_back(static_cast<std::uint32_t>(data.size() - before));
    }
    return indexBefore(sizes) + data;
}

// Offsets are written at full width, so a DICT's size does not depend on them: the parts are
// measured with none first.
std::string CidKeyedCff::programBefore(const std::vector<std::uint16_t>& glyphs,
                                       const std::vector<std::uint16_t>& cids,
                                       const std::vector<std::uint32_t>& sizes) const {
    // glyphs, cids and sizes run in parallel, .notdef first: position i is glyph i of the subset.
    // The glyph numbers are the source font's and serve only to find the font DICTs.
    const UsedFonts fonts = usedFonts(glyphs);
    const std::string strings = stringIndex(fonts.used);
    const std::string charset = charsetOf(cids);
    const std::string selection = fontSelectionOf(fonts.ofGlyph);
    // The top DICT holds no offset for the global subroutines: a reader looks for them right after
    // the strings, so even an empty INDEX must be written.
    const std::string noSubroutines(2, '\0');  // an empty INDEX
    Offsets at;
    // Each part starts where the one before it ends: a charset at 300 that takes 40 bytes puts the
    // font selection at 340.
    at.charset = start_.size() + topDictIndex(at).size() + strings.size() + noSubroutines.size();
    at.selection = at.charset + charset.size();
    at.fontDicts = at.selection + selection.size();
    const std::size_t privateAt = at.fontDicts + fontDictIndex(fonts.used, 0).size();
    at.charStrings = privateAt;
    // The charstring INDEX comes after the private DICTs of the fonts used.
    for (std::uint8_t font : fonts.used) at.charStrings += fonts_[font].privateDict.size();

    // The parts must be joined in the order their offsets were added up in; moving one here alone
    // would leave the top DICT pointing at the wrong bytes.
    std::string program = start_ + topDictIndex(at) + strings + noSubroutines + charset + selection +
                          fontDictIndex(fonts.used, privateAt);
    // The same order as in fontDictIndex, which gave each private DICT its offset by adding up the
    // sizes of those before it.
    for (std::uint8_t font : fonts.used) program += fonts_[font].privateDict;
    // Ends right where the first charstring's bytes belong, so the caller can append them without
    // a gap.
    return program + indexBefore(sizes);
}

}  // namespace bp::pdf
