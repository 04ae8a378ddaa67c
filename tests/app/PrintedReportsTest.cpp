// The bundled sample statement and confirmation printed through a private CUPS server and read
// back with pdftotext: the title, the masked identity number, the formatted amounts and the
// dates stand where the templates put them.
#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>

#include "PrintedPdf.h"
#include "preview/PreviewRun.h"
#include "print/PrinterRun.h"
#include "reports/BillPrintReport.h"
#include "reports/ReportDevices.h"
#include "reports/ReportInputs.h"
#include "tests/common/CupsServer.h"
#include "tests/common/TestSupport.h"
#include "text/LineSplitter.h"
#include "text/LineStore.h"

namespace bp::test {
namespace {

constexpr double kToleranceInPoints = 3.0;
constexpr double kPageHeader = 112;

LineStore sampleJob(const char* name) {
    QFile file(QString::fromStdString(sourcePath(std::string("samples/") + name)));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    return LineStore::fromBytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// Prints one sample job as the driver would, and reads the captured PDF back.
std::vector<PdfPage> printSample(CupsServer& cups, std::string_view className, const char* job) {
    const LineStore lines = sampleJob(job);
    WrappingTextBox memoText = makeMemoTextBox();
    std::unique_ptr<BillPrintReport> report = createReport(className, memoText);
    setReportInputs(*report, ',', '"', lines);
    report->setPrintDate("20090305");
    installReportDevices({.print = &printOnDefaultPrinter, .preview = &previewReport});
    report->Print();
    const QString captured = cups.waitForCapturedJob(static_cast<int>(cups.capturedJobs().size()) + 1);
    return captured.isEmpty() ? std::vector<PdfPage>{} : readPdfText(captured);
}

enum class Edge { Left, Right };

// A word's box edge and top, in template pixels of the page.
void expectWordAt(const PdfPage& page, const char* utf8Word, Edge edge, double xPx, double yPx) {
    const auto word = page.word(QString::fromUtf8(utf8Word));
    ASSERT_TRUE(word) << utf8Word;
    const double x = edge == Edge::Left ? word->box.left() : word->box.right();
    EXPECT_NEAR(x, pointsOf(xPx), kToleranceInPoints) << utf8Word;
    EXPECT_NEAR(word->box.top(), pointsOf(yPx), kToleranceInPoints) << utf8Word;
}

class PrintedReports : public PrivateCupsSuite {
protected:
    void SetUp() override {
        PrivateCupsSuite::SetUp();
        if (HasFatalFailure()) return;
        cups().activate();
        ASSERT_EQ(cups().addCaptureQueue(QStringLiteral("capture")), QString());
    }
};

TEST_F(PrintedReports, Statement) {
    const auto pages = printSample(cups(), kStatementClass, "statement.txt");
    ASSERT_EQ(pages.size(), 2u);
    const PdfPage& page = pages[0];
    const double title = kPageHeader + 254;         // QRBand3 below the page header and QRBand1
    const double firstRow = title + 147;            // QRBand4
    const double transactions = firstRow + 5 * 24;  // QRBand10
    expectWordAt(page, "开放式基金交易对账单", Edge::Left, 40, title + 39);
    expectWordAt(page, "310************528", Edge::Left, 641, kPageHeader + 37);  // receipt
    expectWordAt(page, "2009年3月5日", Edge::Left, 518, title + 62);              // print date
    expectWordAt(page, "2009年2月28日", Edge::Right, 749, title + 88);            // cut-off date
    expectWordAt(page, "125,340.56", Edge::Right, 397, firstRow + 5);             // share balance
    expectWordAt(page, "131,858.27", Edge::Right, 672, firstRow + 5);             // market value
    expectWordAt(page, "2009年2月1日至2009年2月28日", Edge::Right, 749, transactions + 8);
    EXPECT_TRUE(pages[1].word(QStringLiteral("2")));
}

TEST_F(PrintedReports, Confirmation) {
    const auto pages = printSample(cups(), kConfirmationClass, "confirmation.txt");
    ASSERT_EQ(pages.size(), 1u);
    const PdfPage& page = pages[0];
    const double firstRow = kPageHeader + 586;  // QRBand3 below the page header and QRBand1
    expectWordAt(page, "开放式基金账户确认书", Edge::Left, 45, kPageHeader + 281);
    expectWordAt(page, "310************528", Edge::Left, 628, kPageHeader + 37);  // receipt
    const auto masked = std::count_if(page.words.begin(), page.words.end(), [](const PdfWord& w) {
        return w.text == QStringLiteral("310************528");
    });
    EXPECT_EQ(masked, 2);                                                      // and in the account table
    expectWordAt(page, "2005年3月15日", Edge::Left, 493, kPageHeader + 477);   // opening date
    expectWordAt(page, "2009年2月28日", Edge::Right, 739, kPageHeader + 529);  // cut-off date
    const auto balance = page.word(QStringLiteral("125,340.56"));
    ASSERT_TRUE(balance);
    EXPECT_NEAR(balance->box.center().x(), pointsOf(277 + 111 / 2.0), kToleranceInPoints);
    EXPECT_NEAR(balance->box.top(), pointsOf(firstRow + 5), kToleranceInPoints);
    EXPECT_TRUE(page.word(QString::fromUtf8("131,858.27元")));
}

}  // namespace
}  // namespace bp::test
