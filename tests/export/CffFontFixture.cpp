/*
 * Cuts a small font out of the installed Noto Serif CJK SC with HarfBuzz's subsetter, and damages
 * such a font by overwriting one CID. The damage finds its place by rebuilding the charset's bytes
 * from Noto's glyph numbers, so both steps need the same characters.
 */
#include "tests/export/CffFontFixture.h"

#include <QFont>
#include <QRawFont>
#include <algorithm>
#include <vector>

#include "pdf/HarfBuzzHandles.h"

namespace bp::test {
namespace {

QRawFont notoSerif() { return QRawFont::fromFont(QFont(QStringLiteral("Noto Serif CJK SC"))); }

}  // namespace

QByteArray smallCidKeyedFont(const QString& characters) {
    using namespace pdf;
    const QRawFont noto = notoSerif();
    // Qt quietly substitutes another family for a missing one, so the name is checked.
    if (noto.familyName() != QStringLiteral("Noto Serif CJK SC")) return {};
    std::vector<QByteArray> tables;
    const HbFace builder(hb_face_builder_create());
    for (const char* tag : {"CFF ", "OS/2", "cmap", "head", "hhea", "hmtx", "maxp", "name", "post"}) {
        // The blob points into this array without copying, so tables must live until the subset is
        // made.
        tables.push_back(noto.fontTable(tag));
        const HbBlob blob(hb_blob_create(tables.back().constData(),
                                         static_cast<unsigned>(tables.back().size()), HB_MEMORY_MODE_READONLY,
                                         nullptr, nullptr));
        hb_face_builder_add_table(builder.get(), hb_tag_from_string(tag, 4), blob.get());
    }
    const HbSubsetInput input(hb_subset_input_create_or_fail());
    for (QChar c : characters) hb_set_add(hb_subset_input_unicode_set(input.get()), c.unicode());
    const HbFace subset(hb_subset_or_fail(builder.get(), input.get()));
    if (!subset) return {};
    const HbBlob blob(hb_face_reference_blob(subset.get()));
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob.get(), &length);
    // Copies the bytes, which go away with the blob.
    return QByteArray(data, static_cast<qsizetype>(length));
}

QByteArray withCidGivenTwice(QByteArray font, const QString& characters) {
    const QList<quint32> glyphs = notoSerif().glyphIndexesForString(characters);
    std::vector<int> cids(glyphs.begin(), glyphs.end());
    std::sort(cids.begin(), cids.end());
    QByteArray charset(1, '\0');  // format 0
    for (int cid : cids) {
        charset += static_cast<char>(cid >> 8);
        charset += static_cast<char>(cid & 0xff);
    }
    // Format byte, then two bytes a CID, high byte first. With CIDs 5 and 9 the bytes 00 00 05 00
    // 09 become 00 00 05 00 05.
    const qsizetype at = font.indexOf(charset);
    if (at < 0 || cids.size() < 2) return font;
    font[at + 3] = static_cast<char>(cids[0] >> 8);
    font[at + 4] = static_cast<char>(cids[0] & 0xff);
    return font;
}

}  // namespace bp::test
