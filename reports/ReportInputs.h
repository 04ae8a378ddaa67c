#pragma once
// The report a job's header chooses, and the seven inputs a report gets from the job.
#include <string_view>

namespace bp {

class JobReport;
class LineStore;

// The class name of the report line 0 chooses (kStatementClass or kConfirmationClass).
std::string_view reportClassFor(const LineStore& lines);

// In the order the reports expect them; the line store is lent, not copied.
void setReportInputs(JobReport& report, char fieldSeparator, char quoteChar, const LineStore& lines);

}  // namespace bp
