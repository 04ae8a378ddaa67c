// Faces of CFF outlines (Noto CJK, which a machine may resolve for the Song substitute) go
// through our writer as CFF subsets: the file checks clean, the fonts are embedded, the text
// reads back as the pages hold it, and the glyphs are the ones Qt's writer draws, with the
// template's captions packed once or not.
#include <gtest/gtest.h>

#include <QFile>
#include <QRawFont>
#include <QStringList>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/PdfWriter.h"
#include "tests/common/ScratchDir.h"
#include "tests/export/ExportTestSupport.h"
#include "tests/pdf/JobPdf.h"
#include "tests/reference/PdfOutput.h"
#include "text/Fonts.h"
#include "text/Gbk.h"

namespace bp::pdf {
namespace {

// Qt's writer embeds these faces with their outlines turned into TrueType ones, which poppler
// hints differently at small sizes: compared finely enough, only edge pixels differ (about 530
// here), where one wrong glyph of this size differs in well over a thousand.
constexpr int kCompareDpi = 300;
constexpr long kDifferingEdgePixels = 800;
constexpr int kPixelHeight = 24;

struct Line {
    const char* utf8;
    const char* face;
    bool bold;
};
// Two CID-keyed faces, one of them in two weights; Latin, digits and full-width punctuation.
const Line kLines[] = {
    {"基金交易对账单", "Noto Serif CJK SC", true},
    {"王秀兰 上海市浦东新区示例路1号（200120）", "Noto Serif CJK SC", false},
    {"Fund A 12.50 份额 2009年3月5日", "Noto Sans CJK SC", false},
    {"基金 Fund", "Noto Sans CJK SC", false},  // glyphs the page has shown already
};

// Another customer's texts: glyphs the page above does not show.
const Line kOtherLines[] = {
    {"李伟 北京市朝阳区建国路8号", "Noto Serif CJK SC", false},
    {"赎回 Fund B 300.00 份额", "Noto Sans CJK SC", false},
};

ReportFont fontOf(const Line& line) {
    return ReportFont{QString::fromUtf8(line.face), kPixelHeight, line.bold, ReportFont::kGb2312Charset};
}

// A template's captions: the title the page shows, and a line of which the page shows some
// glyphs (上海市) and not the others.
std::vector<FixedText> captions() {
    return {{fontOf(kLines[0]), unicodeToGbk(QStringLiteral("基金交易对账单"))},
            {fontOf(kLines[1]), unicodeToGbk(QStringLiteral("客户名称：上海市 确认日期"))}};
}

Page pageOfLines(std::span<const Line> lines = kLines) {
    Page page;
    page.number = 1;
    double y = 40;
    for (const Line& line : lines) {
        page.ops.emplace_back(drawTextOf(unicodeToGbk(QString::fromUtf8(line.utf8)), 40, y,
                                         QRectF(0, 0, page.width, page.height), fontOf(line)));
        y += 2 * kPixelHeight;
    }
    return page;
}

std::vector<std::string> nonEmptyLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\f') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

class CffFaceTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* family : {"Noto Serif CJK SC", "Noto Sans CJK SC"}) {
            const QRawFont raw = QRawFont::fromFont(QFont(QString::fromUtf8(family)));
            ASSERT_EQ(raw.familyName(), QString::fromUtf8(family)) << "fonts-noto-cjk is not installed";
            ASSERT_TRUE(raw.fontTable("glyf").isEmpty()) << family << " has TrueType outlines here";
        }
    }

    std::string writeOurs(const std::string& name, PdfArchive archive, test::CaptionFonts captionFonts,
                          const Page& page = pageOfLines(), ExportResources* resources = nullptr) {
        std::string path = dir_.pathOf(name);
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        PdfDocumentInfo info;
        info.archive = archive;
        info.created = QDateTime(QDate(2009, 3, 5), QTime(0, 0), Qt::UTC);
        if (captionFonts == test::CaptionFonts::Shared) info.commonTexts = captions();
        PdfWriter pdf(file, resources ? *resources : resources_, info);
        pdf.addPage(page);
        pdf.endDocument();
        return path;
    }

    test::ScratchDir dir_;
    ExportResources resources_;
};

TEST_F(CffFaceTest, EmbedsTheFacesAsCffSubsetsWhoseTextReadsBack) {
    using test::CaptionFonts;
    const struct {
        const char* name;
        PdfArchive archive;
        CaptionFonts captions;
    } kinds[] = {{"plain.pdf", PdfArchive::None, CaptionFonts::None},
                 {"a1b.pdf", PdfArchive::A1b, CaptionFonts::None},
                 {"a2b.pdf", PdfArchive::A2b, CaptionFonts::None},
                 {"captions.pdf", PdfArchive::None, CaptionFonts::Shared},
                 {"captions-a1b.pdf", PdfArchive::A1b, CaptionFonts::Shared}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string pdf = writeOurs(kind.name, kind.archive, kind.captions);
        const test::ProcessResult check = test::runProcess("/usr/bin/qpdf", {"--check", pdf});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;

        const test::FontRows fonts = test::pdfFontRows(pdf, "CID Type 0C");
        EXPECT_EQ(fonts.listed, 3) << fonts.table;  // serif bold, serif, sans
        EXPECT_EQ(fonts.embeddedSubsets, fonts.listed) << fonts.table;

        std::vector<std::string> expected;
        for (const Line& line : kLines) expected.emplace_back(line.utf8);
        EXPECT_EQ(nonEmptyLines(test::pdfText(pdf)), expected);
    }
}

// Each glyph drawn where Qt's writer draws it, and the same glyph: a CID pointing at another
// glyph, or a width from another glyph, moves or changes the ink.
TEST_F(CffFaceTest, PagesLookAsQtsWriterDrawsThem) {
    const std::string qts = dir_.pathOf("qt.pdf");
    {
        PdfOutput pdf(QString::fromStdString(qts));
        pdf.beginDocument();
        pdf.addPage(pageOfLines());
        pdf.endDocument();
    }
    const test::GrayPage theirs = test::renderGray(qts, 1, kCompareDpi);
    ASSERT_FALSE(theirs.pixels.empty());
    for (const auto captionFonts : {test::CaptionFonts::None, test::CaptionFonts::Shared}) {
        const std::string ours =
            writeOurs(captionFonts == test::CaptionFonts::None ? "ours.pdf" : "captions.pdf",
                      PdfArchive::None, captionFonts);
        SCOPED_TRACE(ours);
        const test::GrayPage mine = test::renderGray(ours, 1, kCompareDpi);
        EXPECT_EQ(mine.width, theirs.width);
        EXPECT_LE(test::differingPixels(mine, theirs), kDifferingEdgePixels);
    }
}

// A worker cuts each glyph once and copies it into every document after: a document must hold
// the same bytes whatever its worker wrote before, so the same job gives the same file anywhere.
TEST_F(CffFaceTest, ADocumentIsTheSameWhateverItsWorkerWroteBefore) {
    using test::CaptionFonts;
    const std::string alone = writeOurs("alone.pdf", PdfArchive::None, CaptionFonts::Shared);
    ExportResources worker;
    writeOurs("other.pdf", PdfArchive::None, CaptionFonts::Shared, pageOfLines(kOtherLines), &worker);
    const std::string after =
        writeOurs("after.pdf", PdfArchive::None, CaptionFonts::Shared, pageOfLines(), &worker);
    EXPECT_EQ(test::readFile(alone), test::readFile(after));
}

}  // namespace
}  // namespace bp::pdf
