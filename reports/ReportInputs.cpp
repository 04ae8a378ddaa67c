/*
 * Chooses the report class from the job's lines and fills a report's inputs, taking both dates
 * from fixed header lines.
 */
#include "reports/ReportInputs.h"

#include "job/JobHeader.h"
#include "reports/BillPrintReport.h"
#include "text/LineStore.h"
#include "text/RecordFields.h"

namespace bp {

std::string_view reportClassFor(const LineStore& lines) {
    return reportKindFor(lines) == ReportKind::Statement ? kStatementClass : kConfirmationClass;
}

void setReportInputs(JobReport& report, char fieldSeparator, char quoteChar, const LineStore& lines) {
    report.setFieldSeparator(fieldSeparator);
    report.setQuoteChar(quoteChar);
    report.setPeriodStart(lines.line(kPeriodStartLine));
    report.setCutoffDate(lines.line(kCutoffDateLine));
    // Only the address is passed, so the store must outlive the report's use of it.
    report.setLineStore(&lines);
    report.setFirstRecordIndex(kFirstRecordIndex);
    // The last line's index: 10 lines give 9.
    report.setLastRecordIndex(lines.count() - 1);
}

}  // namespace bp
