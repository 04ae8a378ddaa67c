// The whole job path, from the job file's bytes to pages: line store, report choice, record
// walk, filling and layout, then the page model painted by the page painter and written by the
// export's PDF writer. A job ends in pages or in its message, never in a crash.
#include <QBuffer>

#include "FuzzSupport.h"
#include "PaintPages.h"
#include "layout/PrintRun.h"
#include "pdf/PdfWriter.h"
#include "reports/BillPrintReport.h"
#include "reports/ReportInputs.h"
#include "text/Error.h"
#include "text/LineSplitter.h"
#include "text/LineStore.h"

namespace {

// Paints each page small, then writes them all as one PDF.
void paintAndWrite(const std::vector<bp::Page>& pages, bp::pdf::ExportResources& resources) {
    bp::fuzz::paintPagesSmall(pages);
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    bp::pdf::PdfWriter output(pdf, resources, bp::pdf::PdfDocumentInfo{});
    output.beginDocument();
    for (const bp::Page& page : pages) output.addPage(page);
    output.endDocument();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bp::fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One per process, as in an export worker: fonts and pictures are kept between jobs.
    static bp::pdf::ExportResources resources;
    const bp::LineStore lines = bp::LineStore::fromBytes(bp::fuzz::bytesOf(data, size));
    bp::WrappingTextBox memoText = bp::makeMemoTextBox();
    try {
        auto report = bp::createReport(bp::reportClassFor(lines), memoText);
        bp::setReportInputs(*report, ',', '"', lines);
        report->setPrintDate("20090305");
        bp::PageCollector pages;
        bp::runPrint(*report, pages, {}, bp::AfterPrint::Raise);
        paintAndWrite(pages.pages, resources);
    } catch (const bp::Error&) {
    }
    return 0;
}
