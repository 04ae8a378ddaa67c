// The export's own PDF writer: pages as Qt's writer draws them, fonts as subsets of their own.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QPainterPath>
#include <QRawFont>
#include <algorithm>
#include <string>
#include <vector>

#include "ExportTestSupport.h"
#include "JobPdf.h"
#include "ScratchDir.h"
#include "app/JobHeader.h"
#include "reports/BillPrintReport.h"
#include "reports/engine/FixedTexts.h"
#include "reports/engine/PrintRun.h"
#include "reports/output/PdfOutput.h"
#include "text/Fonts.h"
#include "text/LineSplitter.h"
#include "text/LineStore.h"
#include "pdf/ExportPdfOutput.h"
#include "pdf/FontLibrary.h"
#include "pdf/PdfFile.h"
#include "pdf/TrueTypeFace.h"

namespace bp::exporter {
namespace {

using test::Writer;
using test::writeJobPdf;
constexpr int kCompareDpi = 150;

class ExportPdfOutputTest : public testing::TestWithParam<const char*> {
protected:
    test::ScratchDir dir_;
    ExportResources resources_;
};

TEST_P(ExportPdfOutputTest, PagesLookAsQtsWriterDrawsThem) {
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

TEST_P(ExportPdfOutputTest, EmbedsEveryFontAsASubset) {
    const std::string ours = dir_.pathOf("ours.pdf");
    writeJobPdf(test::sampleJob(GetParam()), ours, resources_);
    const std::string fonts = test::runProcess("/usr/bin/pdffonts", {ours}).out;
    int listed = 0;
    for (std::size_t at = fonts.find("CID TrueType"); at != std::string::npos;
         at = fonts.find("CID TrueType", at + 1)) {
        ++listed;
        EXPECT_NE(fonts.find("Identity-H       yes yes yes", at), std::string::npos) << fonts;
    }
    EXPECT_GE(listed, 1) << fonts;
}

INSTANTIATE_TEST_SUITE_P(Samples, ExportPdfOutputTest, testing::Values("statement.txt", "confirmation.txt"),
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
        const QRawFont subset(QByteArray::fromStdString(program), 100);
        ASSERT_TRUE(subset.isValid()) << face.toStdString();
        // What goes into the PDF deflated, from glyphs deflated one by one, is the same program.
        for (int pass = 0; pass < 2; ++pass) {  // the second reuses the glyphs packed before
            std::size_t length = 0;
            const std::string packed = trueType.packedSubsetProgram(glyphs, length);
            EXPECT_EQ(length, program.size());
            EXPECT_TRUE(qUncompress(lengthPrefixed(packed, length)).toStdString() == program) << face.toStdString();
        }
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            const QRectF before = original.pathForGlyph(glyphs[i]).boundingRect();
            const QRectF after = subset.pathForGlyph(static_cast<quint32>(i)).boundingRect();
            EXPECT_EQ(before, after) << face.toStdString() << " glyph " << glyphs[i];
            EXPECT_EQ(trueType.advance(glyphs[i]),
                      TrueTypeFace(subset).advance(static_cast<GlyphId>(i)))
                << face.toStdString() << " glyph " << glyphs[i];
        }
    }
}

// No outlines to cut a subset from: the document must go through Qt's writer instead.
TEST(TrueTypeFaceTest, AFaceWithoutTrueTypeOutlinesIsNotEmbeddable) {
    EXPECT_THROW(TrueTypeFace{QRawFont()}, FontNotEmbeddable);
}

// A face of CFF outlines (URW's, from Ghostscript's fonts) is refused every time it is asked
// for, and nothing half made is kept for the next document.
TEST(FontLibraryTest, RefusesAFaceWithoutTrueTypeOutlinesEveryTime) {
    FontLibrary fonts;
    const ReportFont cff{QStringLiteral("URW Bookman"), 12, false, ReportFont::kDefaultCharset};
    if (!QRawFont::fromFont(toQFont(cff)).fontTable("glyf").isEmpty()) GTEST_SKIP() << "no CFF face here";
    EXPECT_THROW(fonts.font(cff), FontNotEmbeddable);
    EXPECT_THROW(fonts.font(cff), FontNotEmbeddable);
}

struct NumberCase {
    double value;
    const char* text;
};

TEST(PdfFileTest, NumbersAreShortAndLocaleFree) {
    const NumberCase cases[] = {{3, "3"},          {12.5, "12.5"},     {-0.75, "-0.75"},
                                {842.25, "842.25"}, {1.0 / 3, "0.3333"}, {0.00001, "0"},
                                {-0.00001, "0"},    {1e12, "1000000000000"}};
    for (const NumberCase& c : cases) {
        std::string out;
        appendNumber(out, c.value);
        EXPECT_EQ(out, c.text) << c.value;
    }
}

}  // namespace
}  // namespace bp::exporter
