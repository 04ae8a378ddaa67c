/*
 * Reads a job's two choices from its header lines, both through headerChoiceOn, so blanks and
 * unexpected text are treated alike for each.
 */
#include "job/JobHeader.h"

#include "text/LineStore.h"
#include "text/RecordFields.h"

namespace bp {
namespace {

bool headerChoiceOn(const LineStore& lines, int index) {
    return trimBlanks(lines.line(index)) == kHeaderChoiceOn;
}

}  // namespace

ReportKind reportKindFor(const LineStore& lines) {
    return headerChoiceOn(lines, kReportSelectorLine) ? ReportKind::Statement : ReportKind::Confirmation;
}

bool previewRequested(const LineStore& lines) { return headerChoiceOn(lines, kOutputModeLine); }

}  // namespace bp
