// Damaged font files: each fails the document that uses it with a message naming the font,
// never the export worker. Glyphs that nest composites 65,534 deep (found by fuzzing, kept with
// the fuzz targets' crash inputs) once overflowed the stack; CFF outlines are read by our
// readers (charset, font DICTs and which glyph uses which) and cut by HarfBuzz's subsetter,
// which must refuse what they cannot read.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFont>
#include <QRawFont>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "pdf/CffFace.h"
#include "pdf/CffStructures.h"
#include "pdf/FontFileTable.h"
#include "pdf/PdfFile.h"
#include "pdf/PdfFontSubset.h"
#include "pdf/TrueTypeFace.h"
#include "tests/common/ProcessRun.h"
#include "tests/common/TestSupport.h"
#include "tests/export/CffFontFixture.h"
#include "text/Error.h"

namespace bp::pdf {
namespace {

const QString kCharacters = QStringLiteral("基金A");

QRawFont cidKeyedFont() {
    static const QByteArray made = test::smallCidKeyedFont(kCharacters);
    return QRawFont(made, 12);
}

GlyphId glyphOf(const QRawFont& font, QChar character) {
    return static_cast<GlyphId>(font.glyphIndexesForString(QString(character)).value(0));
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

// The font DICT selection in a format CFF does not have.
QByteArray unknownFontSelection(QByteArray cff) {
    const std::optional<CffStart> start = readCffStart(cff);
    const qsizetype at = start ? lastOperand(start->topDict, cff::kFdSelect) : 0;
    if (at > 0 && at < cff.size()) cff[at] = 7;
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
    const std::string font =
        test::runProcess(
            "/usr/bin/gzip",
            {"-dc", test::sourcePath("tests/fuzz/crashes/truetype/repro-composite-chain-65534.ttf.gz")})
            .out;
    return std::make_unique<TrueTypeFace>(QRawFont(QByteArray::fromStdString(font), 12));
}

// The small font's metrics over its CFF table damaged.
std::unique_ptr<PdfFace> cffFace(const std::function<QByteArray(QByteArray)>& damage) {
    const QRawFont font = cidKeyedFont();
    return std::make_unique<CffFace>(font, FontFileTable(damage(font.fontTable("CFF "))));
}

const DamagedCase kCases[] = {
    {"CompositesNestedTooDeep", compositeChain, QChar(), "nests composite glyphs too deep to embed"},
    {"CffCutShort", [] { return cffFace([](const QByteArray& cff) { return cff.left(cff.size() / 2); }); },
     QChar(u'基'), "The font NotoSerifCJKsc-Regular is damaged: its CFF outlines cannot be read"},
    {"CffCidGivenToTwoGlyphs",
     [] {
         return cffFace([](QByteArray cff) { return test::withCidGivenTwice(std::move(cff), kCharacters); });
     },
     QChar(u'基'), "The font NotoSerifCJKsc-Regular is damaged: its CFF outlines cannot be read"},
    {"CffFontSelectionUnknown", [] { return cffFace(unknownFontSelection); }, QChar(u'基'),
     "The font NotoSerifCJKsc-Regular is damaged: its CFF outlines cannot be read"},
    {"CffGlyphProgramsGarbled", [] { return cffFace(garbledGlyphs); }, QChar(u'金'),
     "The font NotoSerifCJKsc-Regular is damaged: its CFF outlines cannot be subset"},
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
                         [](const auto& instance) { return std::string(instance.param.name); });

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
}  // namespace bp::pdf
