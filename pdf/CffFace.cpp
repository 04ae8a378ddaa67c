#include "pdf/CffFace.h"

#include "pdf/CffCharset.h"
#include "pdf/HarfBuzzHandles.h"
#include "pdf/PdfFile.h"
#include "text/Error.h"

namespace bp::exporter {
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
    if (!charset || maxp_.size() < 6) throw Error(message("is damaged: its CFF outlines cannot be read"));
    cidKeyed_ = charset->cidKeyed;
    cids_ = std::move(charset->cids);
    // Only what a subset is cut from: the subsetter passes over the rest for every subset.
    face_.reset(hb_face_builder_create());
    hb_face_builder_add_table(face_.get(), kCffTag, blobOver(cff_.bytes()).get());
    hb_face_builder_add_table(face_.get(), kMaxpTag, blobOver(maxp_).get());
}

CffFace::~CffFace() = default;

std::optional<GlyphId> CffFace::keptCode(GlyphId glyph) const {
    if (!cidKeyed_) return glyph;
    return glyph < cids_.size() ? cids_[glyph] : GlyphId{0};
}

std::string CffFace::subsetProgram(const std::vector<GlyphId>& glyphs) const {
    const HbSubsetInput input(hb_subset_input_create_or_fail());
    if (!input) throw Error("Out of memory subsetting a font");
    hb_set_t* kept = hb_subset_input_glyph_set(input.get());
    for (GlyphId glyph : glyphs) hb_set_add(kept, glyph);
    // Every table but the CFF goes: the PDF embeds that one alone.
    hb_set_t* dropped = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
    hb_set_clear(dropped);
    hb_set_invert(dropped);
    hb_set_del(dropped, kCffTag);
    // Glyphs of a font that is not CID-keyed are shown by their glyph numbers, which must stay.
    unsigned flags = HB_SUBSET_FLAGS_DESUBROUTINIZE | HB_SUBSET_FLAGS_NOTDEF_OUTLINE;
    if (!cidKeyed_) flags |= HB_SUBSET_FLAGS_RETAIN_GIDS;
    hb_subset_input_set_flags(input.get(), flags);

    const HbFace subset(hb_subset_or_fail(face_.get(), input.get()));
    const HbBlob table(subset ? hb_face_reference_table(subset.get(), kCffTag) : nullptr);
    unsigned length = 0;
    const char* data = table ? hb_blob_get_data(table.get(), &length) : nullptr;
    if (!data || length == 0) throw Error(message("is damaged: its CFF outlines cannot be subset"));
    return std::string(data, length);
}

std::string CffFace::packedSubsetProgram(const std::vector<GlyphId>& glyphs, std::size_t& length,
                                         const PackedOutlines* /*start*/) const {
    const std::string program = subsetProgram(glyphs);
    length = program.size();
    return deflated(program);
}

}  // namespace bp::exporter
