#pragma once
// What the header lines of a job choose.
//
//   line 0 "1" (blanks around it allowed): statement; anything else: confirmation
//   line 1 "1": preview; anything else: print
//   lines 2 and 3: period start and cut-off date, handed over exactly as read
#include <string_view>

namespace bp {

class LineStore;

inline constexpr int kReportSelectorLine = 0;
inline constexpr int kOutputModeLine = 1;
inline constexpr int kPeriodStartLine = 2;
inline constexpr int kCutoffDateLine = 3;
// Compared with the whole stripped line: "01", "1.0" or "1 x" are not it.
inline constexpr std::string_view kHeaderChoiceOn = "1";

enum class ReportKind { Statement, Confirmation };

ReportKind reportKindFor(const LineStore& lines);
bool previewRequested(const LineStore& lines);

}  // namespace bp
