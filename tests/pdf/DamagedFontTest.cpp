// Damaged font files: each fails the document that uses it with a message naming the font,
// never the export worker. Glyphs that nest composites 65,534 deep (found by fuzzing, kept with
// the fuzz targets' crash inputs) once overflowed the stack; CFF outlines are read by our
// charset reader and cut by HarfBuzz's subsetter, which must refuse what they cannot read.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFont>
#include <QRawFont>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "ProcessRun.h"
#include "pdf/CffFace.h"
#include "pdf/FontFileTable.h"
#include "pdf/HarfBuzzHandles.h"
#include "pdf/PdfFile.h"
#include "pdf/PdfFontSubset.h"
#include "pdf/TrueTypeFace.h"
#include "text/Error.h"

namespace bp::exporter {
namespace {

const QString kCharacters = QStringLiteral("基金A");

// A small CID-keyed CFF font: the characters of kCharacters cut from Noto Serif CJK SC, its
// subroutines kept.
QRawFont cidKeyedFont() {
    static const QByteArray made = [] {
        const QRawFont noto = QRawFont::fromFont(QFont(QStringLiteral("Noto Serif CJK SC")));
        std::vector<QByteArray> tables;
        const HbFace builder(hb_face_builder_create());
        for (const char* tag : {"CFF ", "OS/2", "cmap", "head", "hhea", "hmtx", "maxp", "name", "post"}) {
            tables.push_back(noto.fontTable(tag));
            const HbBlob blob(hb_blob_create(tables.back().constData(), static_cast<unsigned>(tables.back().size()),
                                           HB_MEMORY_MODE_READONLY, nullptr, nullptr));
            hb_face_builder_add_table(builder.get(), hb_tag_from_string(tag, 4), blob.get());
        }
        const HbSubsetInput input(hb_subset_input_create_or_fail());
        for (QChar c : kCharacters) hb_set_add(hb_subset_input_unicode_set(input.get()), c.unicode());
        const HbFace subset(hb_subset_or_fail(builder.get(), input.get()));
        if (!subset) return QByteArray();
        const HbBlob blob(hb_face_reference_blob(subset.get()));
        unsigned length = 0;
        const char* data = hb_blob_get_data(blob.get(), &length);
        return QByteArray(data, static_cast<qsizetype>(length));
    }();
    return QRawFont(made, 12);
}

GlyphId glyphOf(const QRawFont& font, QChar character) {
    return static_cast<GlyphId>(font.glyphIndexesForString(QString(character)).value(0));
}

void setU16(QByteArray& data, qsizetype at, int value) {
    data[at] = static_cast<char>(value >> 8);
    data[at + 1] = static_cast<char>(value & 0xff);
}

// The charset of the small font lists its glyphs' CIDs one by one (format 0), in the order of
// Noto's glyph numbers, which are its CIDs: the second glyph given the first one's CID.
QByteArray cidGivenTwice(QByteArray cff) {
    const QList<quint32> glyphs =
        QRawFont::fromFont(QFont(QStringLiteral("Noto Serif CJK SC"))).glyphIndexesForString(kCharacters);
    std::vector<int> cids(glyphs.begin(), glyphs.end());
    std::sort(cids.begin(), cids.end());
    QByteArray charset(1, '\0');
    for (int cid : cids) {
        charset += static_cast<char>(cid >> 8);
        charset += static_cast<char>(cid & 0xff);
    }
    const qsizetype at = cff.indexOf(charset);
    if (at < 0) return cff;  // undamaged: the case then fails
    setU16(cff, at + 3, cids[0]);
    return cff;
}

// The end of the table (glyph programs, subroutines) made calls of a subroutine the font does
// not have: "0 callsubr", over and over.
QByteArray garbledGlyphs(QByteArray cff) {
    for (qsizetype at = cff.size() * 3 / 4; at + 1 < cff.size(); at += 2) {
        cff[at] = static_cast<char>(139);
        cff[at + 1] = static_cast<char>(10);
    }
    return cff;
}

struct DamagedCase {
    const char* name;
    // The damaged face as the export reads it; may throw.
    std::function<std::unique_ptr<PdfFace>()> face;
    QChar character;  // used by the document
    std::string message;
};

std::unique_ptr<PdfFace> compositeChain() {
    const std::string font = test::runProcess("/usr/bin/gzip",
        {"-dc", BILLPRINT_SOURCE_DIR "/tests/fuzz/crashes/truetype/repro-composite-chain-65534.ttf.gz"}).out;
    return std::make_unique<TrueTypeFace>(QRawFont(QByteArray::fromStdString(font), 12));
}

// The small font's metrics over its CFF table damaged.
std::unique_ptr<PdfFace> cffFace(const std::function<QByteArray(QByteArray)>& damage) {
    const QRawFont font = cidKeyedFont();
    return std::make_unique<CffFace>(font, FontFileTable(damage(font.fontTable("CFF "))));
}

const DamagedCase kCases[] = {
    {"CompositesNestedTooDeep", compositeChain, QChar(), "nests composite glyphs too deep to embed"},
    {"CffCutShort", [] { return cffFace([](QByteArray cff) { return cff.left(cff.size() / 2); }); },
     QChar(u'基'), "The font Noto Serif CJK SC is damaged: its CFF outlines cannot be read"},
    {"CffCidGivenToTwoGlyphs", [] { return cffFace(cidGivenTwice); }, QChar(u'基'),
     "The font Noto Serif CJK SC is damaged: its CFF outlines cannot be read"},
    {"CffGlyphProgramsGarbled", [] { return cffFace(garbledGlyphs); },
     QChar(u'金'), "The font Noto Serif CJK SC is damaged: its CFF outlines cannot be subset"},
};

class DamagedFontTest : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedFontTest, FailsTheDocumentWithAMessage) {
    const DamagedCase& c = GetParam();
    ASSERT_TRUE(cidKeyedFont().isValid()) << "fonts-noto-cjk is not installed";
    std::string message;
    try {
        const std::unique_ptr<PdfFace> face = c.face();
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        PdfFile file(pdf);
        PdfFontSubset subset(*face, file.reserve());
        const GlyphId glyph = c.character.isNull() ? GlyphId{1} : glyphOf(cidKeyedFont(), c.character);
        subset.use(glyph, c.character.unicode());
        subset.write(file);
    } catch (const Error& error) {
        message = error.message();
    }
    EXPECT_NE(message.find(c.message), std::string::npos) << "the message: " << message;
}

INSTANTIATE_TEST_SUITE_P(Fonts, DamagedFontTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Nothing of a glyph that failed stays behind to be used without its parts: it fails again.
TEST(FontSubsetDepth, AGlyphThatFailedFailsAgain) {
    const std::unique_ptr<PdfFace> face = compositeChain();
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    PdfFile file(pdf);
    PdfFontSubset subset(*face, file.reserve());
    EXPECT_THROW(subset.use(1, u'A'), Error);
    EXPECT_THROW(subset.use(1, u'A'), Error);
}

}  // namespace
}  // namespace bp::exporter
