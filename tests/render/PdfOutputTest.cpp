// A synthetic report written to PDF and read back with poppler's tools.
#include "tests/reference/PdfOutput.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "layout/PrintRun.h"
#include "tests/layout/EngineFixtures.h"
#include "text/Error.h"

namespace bp::test {
namespace {

// PDF measures in points, 72 to the inch, and the template in pixels, 96 to the inch: 72 / 96 =
// 0.75, so a left edge of 40 pixels is expected at 30 points.
constexpr double kPointsPerPixel = 0.75;

// Texts in three faces at known places, a shape, a shaded bar and a page number.
const char* const kReportJson = R"({
  "name": "frmPdfTest",
  "bands": [
    {"name": "Header", "kind": "PageHeader", "height": 112},
    {"name": "Title", "kind": "Title", "height": 300, "elements": [
      {"name": "Bar", "kind": "Label", "left": 38, "top": 0, "width": 715, "height": 32,
       "caption": " ", "color": "clSilver"},
      {"name": "Heading", "kind": "Label", "left": 40, "top": 39, "width": 400, "height": 21,
       "caption": "开放式基金交易对账单", "font": {"face": "新宋体", "height": 20, "bold": true}},
      {"name": "Latin", "kind": "Label", "left": 100, "top": 100, "width": 300, "height": 16,
       "caption": "Statement", "font": {"face": "Arial", "height": 12}},
      {"name": "Amount", "kind": "Label", "left": 500, "top": 150, "width": 200, "height": 13,
       "caption": "1,234.50", "alignment": "Right", "font": {"face": "宋体", "height": 11}},
      {"name": "Box", "kind": "Shape", "left": 403, "top": 200, "width": 55, "height": 30}]},
    {"name": "Footer", "kind": "PageFooter", "height": 360, "elements": [
      {"name": "PageNumber", "kind": "SysData", "left": 706, "top": 7, "width": 33, "height": 14,
       "alignment": "Center", "font": {"face": "新宋体", "height": 13}}]}]})";

// The box is in points as pdftotext gives it, with y counted down from the top of the page, so it
// compares directly with scaled template pixels.
struct Word {
    QString text;
    double xMin, yMin, xMax, yMax;
};

// Failures are recorded but do not stop the test: the caller still gets whatever was printed,
// possibly nothing, and its own checks then fail on that.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // This is also false when the program could not be started, so a missing tool shows up here
    // under its name.
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

std::vector<Word> wordsOf(const QString& pdf) {
    const QString html =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // Groups 1 to 4 are the box's edges and group 5 the text, which is why the text is read first
    // below. Markup entities are not decoded; the words looked up here contain none.
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<Word> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                         m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return words;
}

// Builds a new report for each call, so two calls with the same options differ only by what the
// writer itself adds.
QByteArray renderPdf(const PdfOptions& options = {}) {
    TestReport report(kReportJson);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the output before the buffer is read, so anything it writes on
        // destruction is in the returned bytes too.
        PdfOutput pdf(buffer, options);
        runPrint(report, pdf);
    }
    return buffer.data();
}

class PdfOutputTest : public ::testing::Test {
protected:
    // The local QFile is closed on return, so the bytes are on disk before poppler opens the path.
    // Writing again under the same name replaces the earlier file.
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("report.pdf")) {
        QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Removed with its contents when the fixture goes, so paths from write() are good only within
    // one test.
    QTemporaryDir dir_;
};

TEST_F(PdfOutputTest, TextsStandAtTheirTemplatePlaces) {
    const std::vector<Word> words = wordsOf(write(renderPdf()));
    struct Expected {
        QString text;
        double left, top;  // template pixels
    };
    // Title elements start below the 112-pixel page header: the heading's top is 112 + 39 = 151
    // pixels, or 113.25 points. The footer stands at the bottom of the 1123-pixel page, so the
    // page number's top is 1123 - 360 + 7 = 770 pixels, or 577.5 points.
    const Expected expected[] = {
        {QStringLiteral("开放式基金交易对账单"), 40, 112 + 39},
        {QStringLiteral("Statement"), 100, 112 + 100},
        {QStringLiteral("1"), 706 + 13.25, 1123 - 360 + 7},  // a 6.5 px digit centred in 33 px
    };
    for (const Expected& e : expected) {
        // The whole word has to match, so "1" finds the page number and not the start of
        // "1,234.50".
        const auto found =
            std::find_if(words.begin(), words.end(), [&](const Word& w) { return w.text == e.text; });
        ASSERT_NE(found, words.end()) << e.text.toStdString();
        EXPECT_NEAR(found->xMin, e.left * kPointsPerPixel, 0.5) << e.text.toStdString();
        // The box's top follows from the font's ascent and not from the label's edge, so the
        // tolerance is wider here: 1.5 points are two pixels.
        EXPECT_NEAR(found->yMin, e.top * kPointsPerPixel, 1.5) << e.text.toStdString();
    }
    // Right-aligned: the amount ends at the box's right edge.
    const auto amount = std::find_if(words.begin(), words.end(),
                                     [](const Word& w) { return w.text == QStringLiteral("1,234.50"); });
    ASSERT_NE(amount, words.end());
    // The box runs from 500 to 500 + 200 = 700 pixels, which is 525 points. The left end depends
    // on the width of the digits and is not checked.
    EXPECT_NEAR(amount->xMax, 700 * kPointsPerPixel, 0.5);
}

TEST_F(PdfOutputTest, FontsAreEmbedded) {
    const QString fonts = run(QStringLiteral("pdffonts"), {write(renderPdf())});
    // The first two lines are the column titles and the dashes under them. Without the assertion
    // below, a PDF with no fonts would pass, as the loop would have nothing to check.
    const QStringList lines = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(lines.isEmpty()) << fonts.toStdString();
    for (const QString& line : lines) {
        // name type encoding emb sub uni object ID
        const QStringList columns = line.simplified().split(QLatin1Char(' '));
        ASSERT_GE(columns.size(), 7) << line.toStdString();
        // Counted from the end because a type such as "CID TrueType" holds a blank and shifts the
        // columns after it. The last five are emb, sub, uni and the two numbers of the object ID.
        EXPECT_EQ(columns[columns.size() - 5], QStringLiteral("yes")) << line.toStdString();
    }
    // The Song substitute "AR PL SungtiL GB" and the Arial substitute.
    EXPECT_TRUE(fonts.contains(QStringLiteral("BousungEG-Light-GB"))) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationSans"))) << fonts.toStdString();
}

// Both variants are rendered twice with a pause between, as PDF/A also carries XMP dates and a
// file identifier that could differ from run to run.
TEST_F(PdfOutputTest, FixedCreationDateGivesTheSameBytesEveryTime) {
    const auto options = [](bool pdfA) {
        PdfOptions fixed;
        fixed.pdfA = pdfA;
        // Given in UTC, so the machine's time zone cannot change the digits expected below.
        fixed.creationDate = QDateTime(QDate(2009, 2, 28), QTime(0, 0), Qt::UTC);
        return fixed;
    };
    const QByteArray plain = renderPdf(options(false));
    const QByteArray archive = renderPdf(options(true));
    // The writer stamps whole seconds: let its clock move on.
    QThread::msleep(1100);
    EXPECT_EQ(renderPdf(options(false)), plain);
    EXPECT_EQ(renderPdf(options(true)), archive);
    for (const QByteArray& pdf : {plain, archive}) {
        EXPECT_TRUE(pdf.contains("/CreationDate (D:20090228000000"));
        EXPECT_FALSE(wordsOf(write(pdf)).empty());  // still a PDF that poppler reads
    }
    EXPECT_TRUE(archive.contains("xmp:CreateDate=\"2009-02-28T00:00:00"));
    EXPECT_TRUE(archive.contains("xmp:ModifyDate=\"2009-02-28T00:00:00"));
}

TEST_F(PdfOutputTest, ArchiveVariantDeclaresPdfA) {
    PdfOptions options;
    options.pdfA = true;
    const QByteArray pdf = renderPdf(options);
    EXPECT_TRUE(pdf.contains("pdfaid:part"));
    // The default output must lack the marker, which shows that it comes from the option.
    EXPECT_FALSE(renderPdf().contains("pdfaid:part"));
}

TEST_F(PdfOutputTest, UnwritableFileIsAnError) {
    // The temporary folder exists but the folders below it do not. Construction stands outside
    // EXPECT_THROW, so the error has to come out of runPrint.
    PdfOutput pdf(dir_.filePath(QStringLiteral("no/such/folder/report.pdf")));
    TestReport report(kReportJson);
    EXPECT_THROW(runPrint(report, pdf), Error);
}

}  // namespace
}  // namespace bp::test
