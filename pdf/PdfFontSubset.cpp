/*
 * Collects the glyphs a document uses from one face, gives each a 16-bit code, and writes the PDF
 * objects that embed them. use() and add() fill three records that must agree: the glyphs in order
 * of arrival, the code of each glyph, and the entries sorted by code with width and character.
 * write() then derives the widths, the Unicode map, the glyph-set tag and the font program from
 * them, so glyphs have to be added before it runs.
 */
#include "pdf/PdfFontSubset.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "pdf/PdfFile.h"
#include "text/Error.h"
#include "text/HexDigits.h"

namespace bp::pdf {
namespace {

constexpr int kPdfGlyphUnits = 1000;
constexpr int kBfCharBlock = 100;  // entries a ToUnicode block may hold
constexpr int kSymbolicFlag = 4;
constexpr int kStemV = 80;
// Fonts nest composites two or three deep; a chain deeper than this is a damaged font.
constexpr std::size_t kMaxComponentDepth = 32;

// "<XXXX>": a 16-bit value as a CMap's hex string.
void appendHexString16(std::string& out, std::uint16_t value) {
    out += '<';
    appendHex16(out, value);
    out += '>';
}

}  // namespace

PdfFontSubset::PdfFontSubset(const PdfFace& face, int fontObject) : face_(face), fontObject_(fontObject) {
    // It also means the entries are never empty, which entry() and cidSetBits() rely on.
    add(0);  // .notdef stays glyph 0
}

// Copies the glyphs with their codes, so text already coded stays valid under the other font
// object.
PdfFontSubset::PdfFontSubset(const PdfFontSubset& glyphs, int fontObject) : PdfFontSubset(glyphs) {
    fontObject_ = fontObject;
}

GlyphId PdfFontSubset::add(GlyphId glyph) {
    const auto found = codeOf_.find(glyph);
    if (found != codeOf_.end()) return found->second;
    // Marks where to roll back to if the walk fails.
    const std::size_t before = added_.size();
    // A glyph gets its code before its parts are walked. If 40 draws from 7 and 9, and 7 from 3, a
    // new subset numbering by arrival gives 40, 7, 3, 9 the codes 1, 2, 3, 4.
    const GlyphId code = addOne(glyph);
    // Depth first, in the order a recursive walk would number them, but on a list of our own:
    // a damaged font may nest composites as deep as it has glyphs.
    struct Composite {
        std::vector<GlyphId> parts;
        std::size_t next = 0;
    };
    std::vector<Composite> path{{face_.components(glyph)}};
    while (!path.empty()) {
        // This reference dies at the push_back below, which may move the list; the part is
        // therefore copied out and the index advanced first.
        Composite& composite = path.back();
        if (composite.next == composite.parts.size()) {
            path.pop_back();
            continue;
        }
        const GlyphId part = composite.parts[composite.next++];
        // Besides saving work, this ends the walk when composites refer to each other in a circle.
        if (codeOf_.contains(part)) continue;
        // The path holds one list per level, so a new part found with 32 lists open is refused.
        if (path.size() >= kMaxComponentDepth) {
            dropAddedSince(before);  // nothing half added stays for a later use
            throw Error("The font " + face_.postScriptName() + " nests composite glyphs too deep to embed");
        }
        addOne(part);
        path.push_back({face_.components(part)});
    }
    return code;
}

GlyphId PdfFontSubset::addOne(GlyphId glyph) {
    // Without a code of the face's own, the glyph takes the next place in the order of arrival.
    // Its width is scaled to thousandths of an em: an advance of 1229 at 2048 units per em becomes
    // 600.
    const GlyphId code = face_.keptCode(glyph).value_or(static_cast<GlyphId>(added_.size()));
    const Entry added{
        code, glyph,
        static_cast<int>(std::lround(face_.advance(glyph) * double{kPdfGlyphUnits} / face_.unitsPerEm())), 0};
    // Two glyphs with one code (a damaged CFF charset is refused before): the first one stays.
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), code,
                                     [](const Entry& e, GlyphId c) { return e.code < c; });
    // Kept codes can arrive in any order; inserting in place keeps the entries sorted for the
    // binary searches and the width runs.
    if (at == entries_.end() || at->code != code) entries_.insert(at, added);
    codeOf_.emplace(glyph, code);
    added_.push_back(glyph);
    return code;
}

void PdfFontSubset::dropAddedSince(std::size_t count) {
    for (std::size_t i = count; i < added_.size(); ++i) {
        const GlyphId code = codeOf_.at(added_[i]);
        // The code is looked up before the glyph is erased, as the entry can only be found by it.
        // The list itself is cut after the loop that reads it.
        codeOf_.erase(added_[i]);
        std::erase_if(entries_, [&](const Entry& e) { return e.code == code; });
    }
    added_.resize(count);
}

PdfFontSubset::Entry& PdfFontSubset::entry(GlyphId code) {
    // Casting const away is allowed because this overload is called on a non-const object.
    return const_cast<Entry&>(std::as_const(*this).entry(code));
}

// Where codes are the order of first use, a code is its own place.
const PdfFontSubset::Entry& PdfFontSubset::entry(GlyphId code) const {
    // Kept codes may leave gaps, so their place can differ from their value; those go to the
    // binary search.
    if (code < entries_.size() && entries_[code].code == code) return entries_[code];
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), code,
                                     [](const Entry& e, GlyphId c) { return e.code < c; });
    // A code that was never given out yields the first entry instead of failing.
    return at != entries_.end() && at->code == code ? *at : entries_.front();
}

GlyphId PdfFontSubset::use(GlyphId glyph, char16_t character) {
    const GlyphId code = add(glyph);
    Entry& used = entry(code);
    // The first character wins: a glyph that serves two characters is copied as the one seen
    // first. Zero stands for none and stays out of the Unicode map.
    if (used.character == 0) used.character = character;
    return code;
}

const std::vector<GlyphId>& PdfFontSubset::glyphs() const { return added_; }

// Six capitals naming this glyph set, the same for the same set.
std::string PdfFontSubset::subsetTag() const {
    std::uint32_t hash = 2166136261u;
    for (const Entry& e : entries_) hash = (hash ^ e.glyph) * 16777619u;
    std::string tag;
    for (int i = 0; i < 6; ++i) {
        // The hash written as six base-26 digits, lowest first: 27 would give "BBAAAA".
        tag += static_cast<char>('A' + hash % 26);
        hash /= 26;
    }
    return tag;
}

std::string PdfFontSubset::toUnicodeMap() const {
    std::vector<std::pair<GlyphId, char16_t>> mapped;
    for (const Entry& e : entries_)
        if (e.character != 0) mapped.emplace_back(e.code, e.character);
    std::string cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    for (std::size_t start = 0; start < mapped.size(); start += kBfCharBlock) {
        // 250 mapped codes make blocks of 100, 100 and 50, each announcing its own count.
        const std::size_t end = std::min(mapped.size(), start + kBfCharBlock);
        cmap += std::to_string(end - start) + " beginbfchar\n";
        for (std::size_t i = start; i < end; ++i) {
            appendHexString16(cmap, mapped[i].first);
            cmap += ' ';
            appendHexString16(cmap, mapped[i].second);
            cmap += '\n';
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return cmap;
}

// The commonest width as the default, the others as runs of consecutive codes "first last
// width": most glyphs of a Chinese face are one em wide.
std::string PdfFontSubset::widthEntries() const {
    std::map<int, int> counts;
    for (const Entry& e : entries_) ++counts[e.width];
    int common = kPdfGlyphUnits;
    int most = 0;
    for (const auto& [width, count] : counts) {
        // The map runs by rising width and only a larger count replaces the leader, so a tie goes
        // to the narrower width.
        if (count > most) {
            common = width;
            most = count;
        }
    }
    std::string entries = "/DW " + std::to_string(common) + " /W [";
    for (std::size_t first = 0; first < entries_.size(); ++first) {
        const int width = entries_[first].width;
        if (width == common) continue;
        std::size_t last = first;
        // Codes 3, 4 and 5 of width 500 become "3 5 500". A gap in the codes ends the run, since a
        // range would also give the missing codes a width.
        while (last + 1 < entries_.size() && entries_[last + 1].width == width &&
               entries_[last + 1].code == entries_[last].code + 1)
            ++last;
        entries += std::to_string(entries_[first].code) + ' ' + std::to_string(entries_[last].code) + ' ' +
                   std::to_string(width) + ' ';
        // The loop's increment then moves on to the entry after the run.
        first = last;
    }
    // With a single width throughout, no run was added and the list stays "[]".
    if (entries.back() == ' ') entries.pop_back();
    return entries + "]";
}

// One bit per code from the high bit down, up to the highest code.
std::string PdfFontSubset::cidSetBits() const {
    // A highest code of 17 needs 17 / 8 + 1 = 3 bytes, and sets bit 0x40 in the last of them.
    std::string bits(entries_.back().code / 8 + 1u, '\0');
    for (const Entry& e : entries_)
        bits[e.code / 8u] = static_cast<char>(bits[e.code / 8u] | (0x80 >> (e.code % 8)));
    return bits;
}

void PdfFontSubset::write(PdfFile& file, CidSet cidSet, const PackedOutlines* start) const {
    // The numbers are reserved up front because the dictionaries refer to objects written further
    // down.
    const int cidFont = file.reserve();
    const int cidSetStream = cidSet == CidSet::Include ? file.reserve() : 0;
    const int descriptor = file.reserve();
    const int programObject = file.reserve();
    const int toUnicode = file.reserve();
    // The font, the CID font and the descriptor must all carry this same name.
    const std::string name = "/" + subsetTag() + "+" + face_.postScriptName();
    const auto scaled = [&](int fontUnits) {
        return static_cast<int>(std::lround(fontUnits * double{kPdfGlyphUnits} / face_.unitsPerEm()));
    };

    // This number came from the caller, so pages can refer to the font before it is written.
    file.beginObject(fontObject_);
    file << "<< /Type /Font /Subtype /Type0 /BaseFont " << name << " /Encoding /Identity-H /DescendantFonts ["
         << ObjectRef{cidFont} << "] /ToUnicode " << ObjectRef{toUnicode} << " >>\n";
    file.endObject();

    const bool trueType = face_.program() == FontProgram::TrueType;
    file.beginObject(cidFont);
    // The strings are made while this object is open, so file.text() can tell whether they need
    // encryption of their own.
    file << "<< /Type /Font /Subtype " << (trueType ? "/CIDFontType2" : "/CIDFontType0") << " /BaseFont "
         << name << " /CIDSystemInfo << /Registry " << file.text("Adobe") << " /Ordering "
         << file.text("Identity") << " /Supplement 0 >> /FontDescriptor " << ObjectRef{descriptor}
         << (trueType ? " /CIDToGIDMap /Identity " : " ") << widthEntries() << " >>\n";
    file.endObject();

    const std::vector<int>& box = face_.boundingBox();
    file.beginObject(descriptor);
    file << "<< /Type /FontDescriptor /FontName " << name << " /Flags " << kSymbolicFlag << "/FontBBox ["
         << scaled(box[0]) << scaled(box[1]) << scaled(box[2]) << scaled(box[3])
         << "] /ItalicAngle 0 /Ascent " << scaled(face_.ascent()) << "/Descent " << scaled(face_.descent())
         << "/CapHeight " << scaled(face_.capHeight()) << "/StemV " << kStemV
         << (trueType ? "/FontFile2 " : "/FontFile3 ") << ObjectRef{programObject} << " ";
    // Zero can mean "no CIDSet" because reserve() never returns it.
    if (cidSetStream) file << "/CIDSet " << ObjectRef{cidSetStream} << " ";
    file << ">>\n";
    file.endObject();
    if (cidSetStream) file.writeStream(cidSetStream, cidSetBits());

    std::size_t length = 0;
    // This call also fills in the unpacked length, so it must come before /Length1 is built.
    const std::string program = face_.packedSubsetProgram(glyphs(), length, start);
    // The program is already zlib data, so it goes in as it is and the entries name the filter.
    file.writeStream(programObject, program,
                     trueType ? "/Filter /FlateDecode /Length1 " + std::to_string(length)
                              : std::string("/Filter /FlateDecode /Subtype /CIDFontType0C"),
                     StreamData::AsIs);
    file.writeStream(toUnicode, toUnicodeMap());
}

}  // namespace bp::pdf
