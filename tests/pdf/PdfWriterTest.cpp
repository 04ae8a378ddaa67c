// The export's own PDF writer: pages as Qt's writer draws them, fonts as subsets of their own.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QPainterPath>
#include <QRawFont>
#include <algorithm>
#include <charconv>
#include <iomanip>
#include <string>
#include <vector>

#include "JobPdf.h"
#include "job/JobHeader.h"
#include "layout/FixedTexts.h"
#include "layout/PrintRun.h"
#include "pdf/FontLibrary.h"
#include "pdf/PdfFile.h"
#include "pdf/PdfWriter.h"
#include "pdf/TrueTypeFace.h"
#include "reports/BillPrintReport.h"
#include "tests/common/ScratchDir.h"
#include "tests/export/ExportTestSupport.h"
#include "tests/reference/PdfOutput.h"
#include "text/Error.h"
#include "text/Fonts.h"
#include "text/LineSplitter.h"
#include "text/LineStore.h"

namespace bp::pdf {
namespace {

using test::writeJobPdf;
using test::Writer;
constexpr int kCompareDpi = 150;

class PdfWriterTest : public testing::TestWithParam<const char*> {
protected:
    test::ScratchDir dir_;
    ExportResources resources_;
};

TEST_P(PdfWriterTest, PagesLookAsQtsWriterDrawsThem) {
    const std::string job = test::sampleJob(GetParam());
    const std::string ours = dir_.pathOf("ours.pdf");
    const std::string qts = dir_.pathOf("qt.pdf");
    writeJobPdf(job, ours, resources_);
    writeJobPdf(job, qts, resources_, {.writer = Writer::Qts});

    const test::ProcessResult check = test::runProcess("/usr/bin/qpdf", {"--check", ours});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    const int pages = test::pdfPageCount(qts);
    ASSERT_GT(pages, 0);
    EXPECT_EQ(test::pdfPageCount(ours), pages);
    for (int page = 1; page <= pages; ++page) {
        const test::GrayPage mine = test::renderGray(ours, page, kCompareDpi);
        const test::GrayPage theirs = test::renderGray(qts, page, kCompareDpi);
        ASSERT_FALSE(theirs.pixels.empty());
        EXPECT_EQ(mine.width, theirs.width) << "page " << page;
        EXPECT_EQ(mine.height, theirs.height) << "page " << page;
        // Antialiasing may differ at a few edge pixels; a shifted or missing glyph does not.
        EXPECT_LE(test::differingPixels(mine, theirs), 20) << "page " << page;
    }
    // The text reads back the same: the same characters, each once (bold ones too).
    EXPECT_EQ(test::pdfText(ours), test::pdfText(qts));
}

TEST_P(PdfWriterTest, EmbedsEveryFontAsASubset) {
    const std::string ours = dir_.pathOf("ours.pdf");
    writeJobPdf(test::sampleJob(GetParam()), ours, resources_);
    const test::FontRows fonts = test::pdfFontRows(ours, "CID TrueType");
    EXPECT_GE(fonts.listed, 1) << fonts.table;
    EXPECT_EQ(fonts.embeddedSubsets, fonts.listed) << fonts.table;
}

INSTANTIATE_TEST_SUITE_P(Samples, PdfWriterTest, testing::Values("statement.txt", "confirmation.txt"),
                         [](const auto& test) {
                             return std::string(test.param).substr(0, std::string(test.param).find('.'));
                         });

// qUncompress wants the unpacked size in front of zlib data.
QByteArray lengthPrefixed(const std::string& zlibData, std::size_t length) {
    QByteArray data(4, '\0');
    for (int i = 0; i < 4; ++i) data[i] = static_cast<char>((length >> (24 - 8 * i)) & 0xff);
    return data + QByteArray::fromStdString(zlibData);
}

// A subset is a font of its own: it loads, and its glyphs keep their advances and outlines.
TEST(TrueTypeFaceTest, SubsetIsAFontWithTheSameGlyphs) {
    installFontSubstitutes();
    for (const QString& face : {QStringLiteral("新宋体"), QStringLiteral("Arial")}) {
        QFont font(face);
        font.setPixelSize(100);
        const QRawFont original = QRawFont::fromFont(font);
        const TrueTypeFace trueType(original);
        // "é" is made of two glyphs in many Latin faces: its parts must come along, renumbered.
        const QList<quint32> wanted = original.glyphIndexesForString(QStringLiteral("中A9é"));
        std::vector<GlyphId> glyphs{0};
        const auto add = [&](GlyphId glyph) {
            if (std::find(glyphs.begin(), glyphs.end(), glyph) == glyphs.end()) glyphs.push_back(glyph);
        };
        for (quint32 glyph : wanted) {
            add(static_cast<GlyphId>(glyph));
            for (GlyphId part : trueType.components(static_cast<GlyphId>(glyph))) add(part);
        }
        const std::string program = trueType.subsetProgram(glyphs);
        const QRawFont subset(QByteArray::fromStdString(program), 100, QFont::PreferNoHinting);
        ASSERT_TRUE(subset.isValid()) << face.toStdString();
        // What goes into the PDF deflated is the same program: packed whole, or started from the
        // outlines of its first glyphs packed before, as a document's font starts from its captions'.
        for (const std::size_t packedFirst : {std::size_t{0}, std::size_t{2}, glyphs.size()}) {
            const PackedOutlines start = trueType.packedOutlines(std::vector<GlyphId>(
                glyphs.begin(), glyphs.begin() + static_cast<std::ptrdiff_t>(packedFirst)));
            std::size_t length = 0;
            const std::string packed =
                trueType.packedSubsetProgram(glyphs, length, packedFirst ? &start : nullptr);
            EXPECT_EQ(length, program.size());
            EXPECT_TRUE(qUncompress(lengthPrefixed(packed, length)).toStdString() == program)
                << face.toStdString() << ", " << packedFirst << " glyphs packed before";
        }
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            const QRectF before = original.pathForGlyph(glyphs[i]).boundingRect();
            const QRectF after = subset.pathForGlyph(static_cast<quint32>(i)).boundingRect();
            // The face's hinting rounds the original's points to whole pixels; the subset has none.
            constexpr double kHintingPixel = 1.0;
            for (const auto& [was, is] :
                 {std::pair{before.left(), after.left()}, std::pair{before.top(), after.top()},
                  std::pair{before.right(), after.right()}, std::pair{before.bottom(), after.bottom()}})
                EXPECT_NEAR(was, is, kHintingPixel) << face.toStdString() << " glyph " << glyphs[i];
            EXPECT_EQ(trueType.advance(glyphs[i]), TrueTypeFace(subset).advance(static_cast<GlyphId>(i)))
                << face.toStdString() << " glyph " << glyphs[i];
        }
    }
}

// No outlines to cut a subset from: the document fails with the face's name.
TEST(TrueTypeFaceTest, AFaceWithoutOutlinesIsNotEmbeddable) { EXPECT_THROW(makePdfFace(QRawFont()), Error); }

// A face of neither TrueType nor CFF outlines (URW's Type 1 files, from Ghostscript's fonts) is
// refused every time it is asked for, and nothing half made is kept for the next document.
TEST(FontLibraryTest, RefusesAFaceWithoutOutlinesEveryTime) {
    FontLibrary fonts;
    const ReportFont type1{QStringLiteral("URW Bookman"), 12, false, ReportFont::kDefaultCharset};
    const QRawFont raw = QRawFont::fromFont(toQFont(type1));
    if (raw.familyName() != type1.face || !raw.fontTable("head").isEmpty())
        GTEST_SKIP() << "no Type 1 face here";
    EXPECT_THROW(fonts.font(type1), Error);
    EXPECT_THROW(fonts.font(type1), Error);
}

struct NumberCase {
    double value;
    const char* text;
};

TEST(PdfFileTest, NumbersAreShortAndLocaleFree) {
    const NumberCase cases[] = {{3, "3"},           {12.5, "12.5"},         {-0.75, "-0.75"},
                                {842.25, "842.25"}, {1.0 / 3, "0.3333"},    {0.00001, "0"},
                                {-0.00001, "0"},    {1e12, "1000000000000"}};
    for (const NumberCase& c : cases) {
        std::string out;
        appendNumber(out, c.value);
        EXPECT_EQ(out, c.text) << c.value;
    }
}

// The digits std::to_chars gives at four decimals, its trailing zeros cut.
std::string exactlyRounded(double value) {
    char text[64];
    char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4).ptr;
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
    std::string number(text, end);
    return number == "-0" ? "0" : number;
}

// Page coordinates are millimetres and pixels turned into points: every fifth decimal, the halves
// exactly between two outputs and the values that only look like halves round as to_chars does.
TEST(PdfFileTest, NumbersRoundAsTheExactDigitsDo) {
    std::vector<double> values = {0.00005,  0.00015,   2.5e-5,         1.00005,       -0.00005,  0.03125,
                                  -0.03125, 123.45675, 99999999.99995, 1e8 - 0.00005, 1e8 + 0.5, 1e12 - 1};
    for (int step = -200000; step <= 200000; ++step) {
        values.push_back(step * 0.00001);
        values.push_back(step * 72.0 / 25.4 / 97);
        values.push_back(step / 64.0 + step * 1e-7);
    }
    for (double value : values) {
        std::string out;
        appendNumber(out, value);
        ASSERT_EQ(out, exactlyRounded(value)) << std::setprecision(17) << value;
    }
}

}  // namespace
}  // namespace bp::pdf
