/*
 * Runs one job text through the steps of a print: split into lines, matched to a report class,
 * given its inputs and a fixed print date, then run into a PDF sink. The options pick the sink, so
 * both writers are fed a report built the same way.
 */
#include "JobPdf.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QTimeZone>

#include "layout/FixedTexts.h"
#include "layout/PrintRun.h"
#include "reports/BillPrintReport.h"
#include "reports/ReportInputs.h"
#include "tests/reference/PdfOutput.h"
#include "text/LineSplitter.h"
#include "text/LineStore.h"

namespace bp::test {

void writeJobPdf(const std::string& jobText, const std::string& path, pdf::ExportResources& resources,
                 JobPdfOptions options) {
    const LineStore lines = LineStore::fromBytes(jobText);
    WrappingTextBox memoText = makeMemoTextBox();
    auto report = createReport(reportClassFor(lines), memoText);
    setReportInputs(*report, ',', '"', lines);
    report->setPrintDate(kPrintDate);
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Qt's writer gets none of the archive, UA, encryption or caption options: this branch returns
    // before they are read.
    if (options.writer == Writer::Qts) {
        PdfOutput pdf(file);
        runPrint(*report, pdf, {}, AfterPrint::Raise);
        return;
    }
    pdf::PdfDocumentInfo info;
    info.created = QDateTime(QDate(2009, 3, 5), QTime(0, 0), QTimeZone::utc());
    info.archive = options.archive;
    info.ua = options.ua;
    info.encryption = options.encryption;
    if (options.captions == CaptionFonts::Shared) info.commonTexts = fixedTexts(report->report());
    pdf::PdfWriter pdf(file, resources, info);
    runPrint(*report, pdf, {}, AfterPrint::Raise);
}

}  // namespace bp::test
