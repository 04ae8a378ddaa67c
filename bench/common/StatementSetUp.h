#pragma once
// What the statement benchmarks set up alike: the job's report, filled for one print date, and
// the PDF's facts as billprint-export gives them for that report.
#include <memory>

#include "export/JobExporter.h"
#include "layout/FixedTexts.h"
#include "pdf/PdfWriter.h"
#include "reports/BillPrintReport.h"
#include "reports/ReportInputs.h"
#include "text/LineSplitter.h"
#include "text/LineStore.h"

namespace bench {

inline constexpr const char* kPrintDate = "20090305";

inline std::unique_ptr<bp::BillPrintReport> preparedReport(const bp::LineStore& lines,
                                                           bp::WrappingTextBox& memoText) {
    auto report = bp::createReport(bp::reportClassFor(lines), memoText);
    bp::setReportInputs(*report, ',', '"', lines);
    report->setPrintDate(kPrintDate);
    return report;
}

inline bp::pdf::PdfDocumentInfo exportInfo(const bp::BillPrintReport& report) {
    bp::pdf::PdfDocumentInfo info;
    info.created = bp::exporter::creationTimeFor(kPrintDate);
    info.commonTexts = bp::fixedTexts(report.report());
    return info;
}

}  // namespace bench
