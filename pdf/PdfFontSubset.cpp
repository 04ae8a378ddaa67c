#include "pdf/PdfFontSubset.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "pdf/PdfFile.h"

namespace bp::exporter {
namespace {

constexpr int kPdfGlyphUnits = 1000;
constexpr int kBfCharBlock = 100;  // entries a ToUnicode block may hold
constexpr int kSymbolicFlag = 4;
constexpr int kStemV = 80;
// Fonts nest composites two or three deep; a chain deeper than this is a damaged font.
constexpr std::size_t kMaxComponentDepth = 32;

std::string hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xffffu);
    return text;
}

}  // namespace

PdfFontSubset::PdfFontSubset(const TrueTypeFace& face, int fontObject)
    : face_(face), fontObject_(fontObject) {
    add(0);  // .notdef stays glyph 0
}

PdfFontSubset::PdfFontSubset(const PdfFontSubset& glyphs, int fontObject) : PdfFontSubset(glyphs) {
    fontObject_ = fontObject;
}

GlyphId PdfFontSubset::add(GlyphId glyph) {
    const auto found = subsetGlyph_.find(glyph);
    if (found != subsetGlyph_.end()) return found->second;
    const GlyphId id = addOne(glyph);
    // Depth first, in the order a recursive walk would number them, but on a list of our own:
    // a damaged font may nest composites as deep as it has glyphs.
    struct Composite {
        std::vector<GlyphId> parts;
        std::size_t next = 0;
    };
    std::vector<Composite> path{{face_.components(glyph)}};
    while (!path.empty()) {
        Composite& composite = path.back();
        if (composite.next == composite.parts.size()) {
            path.pop_back();
            continue;
        }
        const GlyphId part = composite.parts[composite.next++];
        if (subsetGlyph_.contains(part)) continue;
        if (path.size() >= kMaxComponentDepth) {
            dropFrom(id);  // nothing half added stays for a later use
            throw Error("The font " + face_.postScriptName() + " nests composite glyphs too deep to embed");
        }
        addOne(part);
        path.push_back({face_.components(part)});
    }
    return id;
}

GlyphId PdfFontSubset::addOne(GlyphId glyph) {
    const auto id = static_cast<GlyphId>(glyphs_.size());
    subsetGlyph_.emplace(glyph, id);
    glyphs_.push_back(glyph);
    widths_.push_back(static_cast<int>(
        std::lround(face_.advance(glyph) * double{kPdfGlyphUnits} / face_.unitsPerEm())));
    characters_.push_back(0);
    return id;
}

void PdfFontSubset::dropFrom(GlyphId first) {
    for (std::size_t i = first; i < glyphs_.size(); ++i) subsetGlyph_.erase(glyphs_[i]);
    glyphs_.resize(first);
    widths_.resize(first);
    characters_.resize(first);
}

GlyphId PdfFontSubset::use(GlyphId glyph, char16_t character) {
    const GlyphId id = add(glyph);
    if (characters_[id] == 0) characters_[id] = character;
    return id;
}

// Six capitals naming this glyph set, the same for the same set.
std::string PdfFontSubset::subsetTag() const {
    std::uint32_t hash = 2166136261u;
    for (GlyphId glyph : glyphs_) hash = (hash ^ glyph) * 16777619u;
    std::string tag;
    for (int i = 0; i < 6; ++i) {
        tag += static_cast<char>('A' + hash % 26);
        hash /= 26;
    }
    return tag;
}

std::string PdfFontSubset::toUnicodeMap() const {
    std::vector<std::pair<std::size_t, char16_t>> mapped;
    for (std::size_t i = 0; i < characters_.size(); ++i)
        if (characters_[i] != 0) mapped.emplace_back(i, characters_[i]);
    std::string cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    for (std::size_t start = 0; start < mapped.size(); start += kBfCharBlock) {
        const std::size_t end = std::min(mapped.size(), start + kBfCharBlock);
        cmap += std::to_string(end - start) + " beginbfchar\n";
        for (std::size_t i = start; i < end; ++i)
            cmap += '<' + hex4(static_cast<unsigned>(mapped[i].first)) + "> <" + hex4(mapped[i].second) + ">\n";
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return cmap;
}

// The commonest width as the default, the others as runs "first last width": most glyphs of a
// Chinese face are one em wide.
std::string PdfFontSubset::widthEntries() const {
    std::map<int, int> counts;
    for (int width : widths_) ++counts[width];
    int common = kPdfGlyphUnits;
    int most = 0;
    for (const auto& [width, count] : counts) {
        if (count > most) {
            common = width;
            most = count;
        }
    }
    std::string entries = "/DW " + std::to_string(common) + " /W [";
    for (std::size_t first = 0; first < widths_.size(); ++first) {
        if (widths_[first] == common) continue;
        std::size_t last = first;
        while (last + 1 < widths_.size() && widths_[last + 1] == widths_[first]) ++last;
        entries += std::to_string(first) + ' ' + std::to_string(last) + ' ' + std::to_string(widths_[first]) + ' ';
        first = last;
    }
    if (entries.back() == ' ') entries.pop_back();
    return entries + "]";
}

void PdfFontSubset::write(PdfFile& file, CidSet cidSet, const PackedOutlines* start) const {
    const int cidFont = file.reserve();
    const int cidSetStream = cidSet == CidSet::Include ? file.reserve() : 0;
    const int descriptor = file.reserve();
    const int programObject = file.reserve();
    const int toUnicode = file.reserve();
    const std::string name = "/" + subsetTag() + "+" + face_.postScriptName();
    const auto scaled = [&](int fontUnits) {
        return static_cast<int>(std::lround(fontUnits * double{kPdfGlyphUnits} / face_.unitsPerEm()));
    };

    file.beginObject(fontObject_);
    file << "<< /Type /Font /Subtype /Type0 /BaseFont " << name
         << " /Encoding /Identity-H /DescendantFonts [" << ObjectRef{cidFont} << "] /ToUnicode "
         << ObjectRef{toUnicode} << " >>\n";
    file.endObject();

    file.beginObject(cidFont);
    file << "<< /Type /Font /Subtype /CIDFontType2 /BaseFont " << name
         << " /CIDSystemInfo << /Registry " << file.text("Adobe") << " /Ordering "
         << file.text("Identity") << " /Supplement 0 >> /FontDescriptor "
         << ObjectRef{descriptor} << " /CIDToGIDMap /Identity " << widthEntries() << " >>\n";
    file.endObject();

    const std::vector<int>& box = face_.boundingBox();
    file.beginObject(descriptor);
    file << "<< /Type /FontDescriptor /FontName " << name << " /Flags " << kSymbolicFlag
         << "/FontBBox [" << scaled(box[0]) << scaled(box[1]) << scaled(box[2]) << scaled(box[3])
         << "] /ItalicAngle 0 /Ascent " << scaled(face_.ascent()) << "/Descent "
         << scaled(face_.descent()) << "/CapHeight " << scaled(face_.capHeight()) << "/StemV "
         << kStemV << "/FontFile2 " << ObjectRef{programObject} << " ";
    if (cidSetStream) file << "/CIDSet " << ObjectRef{cidSetStream} << " ";
    file << ">>\n";
    file.endObject();
    if (cidSetStream) {
        // CIDs 0 to n-1, one bit each from the high bit down.
        std::string bits(glyphs_.size() / 8, '\xff');
        if (const std::size_t rest = glyphs_.size() % 8) bits += static_cast<char>(0xff << (8 - rest));
        file.writeStream(cidSetStream, bits);
    }

    std::size_t length = 0;
    const std::string program = face_.packedSubsetProgram(glyphs_, length, start);
    file.writeStream(programObject, program, "/Filter /FlateDecode /Length1 " + std::to_string(length),
                     StreamData::AsIs);
    file.writeStream(toUnicode, toUnicodeMap());
}

}  // namespace bp::exporter
