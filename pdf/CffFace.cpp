#include "pdf/CffFace.h"

#include <algorithm>

#include "pdf/CffCharset.h"
#include "pdf/CffStructures.h"
#include "pdf/HarfBuzzHandles.h"
#include "pdf/PdfFile.h"
#include "pdf/ZlibPieces.h"
#include "text/Error.h"

namespace bp::pdf {
namespace {

constexpr hb_tag_t kCffTag = HB_TAG('C', 'F', 'F', ' ');
constexpr hb_tag_t kMaxpTag = HB_TAG('m', 'a', 'x', 'p');

// Lent: the bytes must outlive every face made of them.
HbBlob blobOver(const QByteArray& bytes) {
    return HbBlob(hb_blob_create(bytes.constData(), static_cast<unsigned>(bytes.size()),
                                 HB_MEMORY_MODE_READONLY, nullptr, nullptr));
}

}  // namespace

CffFace::CffFace(const QRawFont& font, FontFileTable cff) : PdfFace(font), cff_(std::move(cff)) {
    maxp_ = font.fontTable("maxp");
    std::optional<CffCharset> charset = readCffCharset(cff_.bytes());
    if (charset && charset->cidKeyed) parts_ = CidKeyedCff::read(cff_.bytes(), charset->glyphs);
    if (!charset || maxp_.size() < 6 || (charset->cidKeyed && !parts_))
        throw Error(message("is damaged: its CFF outlines cannot be read"));
    cids_ = std::move(charset->cids);
    // Only what a subset is cut from: the subsetter passes over the rest for every subset.
    face_.reset(hb_face_builder_create());
    hb_face_builder_add_table(face_.get(), kCffTag, blobOver(cff_.bytes()).get());
    hb_face_builder_add_table(face_.get(), kMaxpTag, blobOver(maxp_).get());
}

CffFace::~CffFace() = default;

std::optional<GlyphId> CffFace::keptCode(GlyphId glyph) const {
    if (!parts_) return glyph;
    return glyph < cids_.size() ? cids_[glyph] : GlyphId{0};
}

std::string CffFace::cutWhole(const std::vector<GlyphId>& glyphs) const {
    const HbSubsetInput input(hb_subset_input_create_or_fail());
    if (!input) throw Error("Out of memory subsetting a font");
    hb_set_t* kept = hb_subset_input_glyph_set(input.get());
    for (GlyphId glyph : glyphs) hb_set_add(kept, glyph);
    // Every table but the CFF goes: the PDF embeds that one alone.
    hb_set_t* dropped = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
    hb_set_clear(dropped);
    hb_set_invert(dropped);
    hb_set_del(dropped, kCffTag);
    // Without hints, as TrueType subsets are: readers draw the outlines as they are, and the
    // hints were a sixth of them. Glyphs of a font that is not CID-keyed are shown by their
    // glyph numbers, which must stay.
    unsigned flags =
        HB_SUBSET_FLAGS_DESUBROUTINIZE | HB_SUBSET_FLAGS_NOTDEF_OUTLINE | HB_SUBSET_FLAGS_NO_HINTING;
    if (!parts_) flags |= HB_SUBSET_FLAGS_RETAIN_GIDS;
    hb_subset_input_set_flags(input.get(), flags);

    const HbFace subset(hb_subset_or_fail(face_.get(), input.get()));
    const HbBlob table(subset ? hb_face_reference_table(subset.get(), kCffTag) : nullptr);
    unsigned length = 0;
    const char* data = table ? hb_blob_get_data(table.get(), &length) : nullptr;
    if (!data || length == 0) throw Error(message("is damaged: its CFF outlines cannot be subset"));
    return std::string(data, length);
}

// A glyph the charset does not reach would be shown by CID 0, which is .notdef's. Glyphs near in
// CID are often alike (same radicals), and deflate smaller side by side.
std::vector<GlyphId> CffFace::byCid(const std::vector<GlyphId>& glyphs, std::size_t first, std::size_t end,
                                    std::unordered_set<GlyphId>& seen) const {
    std::vector<GlyphId> part;
    part.reserve(end - first);
    for (std::size_t i = first; i < end; ++i) {
        const GlyphId glyph = glyphs[i];
        if (glyph != 0 && glyph < cids_.size() && seen.insert(glyph).second) part.push_back(glyph);
    }
    std::sort(part.begin(), part.end(), [&](GlyphId a, GlyphId b) { return cids_[a] < cids_[b]; });
    return part;
}

std::vector<GlyphId> CffFace::notdefThenByCid(const std::vector<GlyphId>& glyphs, std::size_t first,
                                              std::size_t end, std::unordered_set<GlyphId>& seen) const {
    std::vector<GlyphId> listed{GlyphId{0}};
    const std::vector<GlyphId> part = byCid(glyphs, first, end, seen);
    listed.insert(listed.end(), part.begin(), part.end());
    return listed;
}

// The subset HarfBuzz cuts of the glyphs not cut before numbers them anew, each with its CID:
// the CIDs tell which charstring is whose.
std::vector<const std::string*> CffFace::charStrings(const std::vector<GlyphId>& glyphs) const {
    std::vector<GlyphId> missing;
    for (GlyphId glyph : glyphs)
        if (!charStrings_.contains(glyph)) missing.push_back(glyph);
    if (!missing.empty()) {
        const std::string cut = cutWhole(missing);
        const QByteArray table = QByteArray::fromRawData(cut.data(), static_cast<qsizetype>(cut.size()));
        const std::optional<CffCharset> charset = readCffCharset(table);
        const std::optional<CffStart> start = readCffStart(table);
        qsizetype next = 0;
        const auto strings =
            charset && start && charset->cidKeyed
                ? readCffIndex(table, lastOperand(start->topDict, cff::kCharStrings, -1), next)
                : std::nullopt;
        if (!strings) throw Error(message("is damaged: its CFF outlines cannot be subset"));
        std::unordered_map<std::uint16_t, GlyphId> glyphOfCid;
        for (GlyphId glyph : missing) glyphOfCid.emplace(cids_[glyph], glyph);
        for (std::size_t i = 0; i < strings->size(); ++i) {
            const auto found = glyphOfCid.find(charset->cids[i]);
            if (found == glyphOfCid.end()) continue;
            const CffSpan span = (*strings)[i];
            charStrings_.emplace(found->second,
                                 std::string(cut.data() + span.start, static_cast<std::size_t>(span.size())));
        }
    }
    std::vector<const std::string*> found;
    found.reserve(glyphs.size());
    for (GlyphId glyph : glyphs) {
        const auto known = charStrings_.find(glyph);
        if (known == charStrings_.end())
            throw Error(message("is damaged: its CFF outlines cannot be subset"));
        found.push_back(&known->second);
    }
    return found;
}

std::string CffFace::programBefore(const std::vector<GlyphId>& glyphs,
                                   const std::vector<const std::string*>& strings) const {
    std::vector<std::uint16_t> cids;
    std::vector<std::uint32_t> sizes;
    cids.reserve(glyphs.size());
    sizes.reserve(glyphs.size());
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        cids.push_back(cids_[glyphs[i]]);
        sizes.push_back(static_cast<std::uint32_t>(strings[i]->size()));
    }
    return parts_->programBefore(glyphs, cids, sizes);
}

std::string CffFace::subsetProgram(const std::vector<GlyphId>& glyphs) const {
    if (!parts_) return cutWhole(glyphs);
    std::unordered_set<GlyphId> seen;
    const std::vector<GlyphId> listed = notdefThenByCid(glyphs, 0, glyphs.size(), seen);
    const std::vector<const std::string*> strings = charStrings(listed);
    std::string program = programBefore(listed, strings);
    for (const std::string* charString : strings) program += *charString;
    return program;
}

PackedOutlines CffFace::packedOutlines(const std::vector<GlyphId>& glyphs) const {
    if (!parts_) return {};
    std::unordered_set<GlyphId> seen;
    const std::vector<GlyphId> listed = notdefThenByCid(glyphs, 0, glyphs.size(), seen);
    PackedOutlines packed;
    packed.count = glyphs.size();
    std::string bytes;
    for (const std::string* charString : charStrings(listed)) {
        packed.sizes.push_back(static_cast<std::uint32_t>(charString->size()));
        bytes += *charString;
    }
    packed.run = deflateRun(bytes, DeflateEffort::Smallest);
    return packed;
}

// The program lists .notdef and start's glyphs first: the parts before the charstrings are
// deflated now, start's run follows as it is, then the new glyphs' charstrings, deflated now
// with start's as the window (an ideograph often repeats strokes of another).
std::string CffFace::packedSubsetProgram(const std::vector<GlyphId>& glyphs, std::size_t& length,
                                         const PackedOutlines* start) const {
    if (!parts_) {
        const std::string program = cutWhole(glyphs);
        length = program.size();
        return deflated(program);
    }
    std::unordered_set<GlyphId> seen;
    const bool startFits = start && start->count <= glyphs.size();
    std::vector<GlyphId> listed = notdefThenByCid(glyphs, 0, startFits ? start->count : 0, seen);
    std::vector<const std::string*> strings = charStrings(listed);
    bool usesStart = start && strings.size() == start->sizes.size();
    for (std::size_t i = 0; usesStart && i < strings.size(); ++i)
        usesStart = strings[i]->size() == start->sizes[i];
    if (!usesStart) {
        seen.clear();
        listed.resize(1);
    }
    const std::size_t packedGlyphs = usesStart ? listed.size() : 0;
    const std::vector<GlyphId> added = byCid(glyphs, usesStart ? start->count : 0, glyphs.size(), seen);
    listed.insert(listed.end(), added.begin(), added.end());
    strings = charStrings(listed);

    std::string head = programBefore(listed, strings);
    std::string window, rest;
    for (std::size_t i = 0; i < strings.size(); ++i) (i < packedGlyphs ? window : rest) += *strings[i];
    ZlibStream program;
    if (usesStart) {
        program.append(deflateRun(head, DeflateEffort::Fast));
        program.append(start->run);
        if (!rest.empty()) program.append(deflateRun(rest, DeflateEffort::Fast, window));
    } else {
        program.append(deflateRun(head + rest, DeflateEffort::Fast));
    }
    length = program.length();
    return program.finish();
}

}  // namespace bp::pdf
