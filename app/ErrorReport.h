#pragma once
// The program's one error report. The text is the error's message (UTF-8, a named file shown
// as displayFileName shows it) with a full stop appended when its last byte is above "."
// ("Cannot open file /x" -> "Cannot open file /x."). It always goes to stderr as one line;
// where a person can see windows it is also shown in a critical message box captioned with
// the application title. The caller then ends the process
// with kExitFailed.
#include <string>
#include <string_view>

namespace bp {

inline constexpr int kExitFailed = 1;

std::string errorReportText(std::string_view message);

void reportError(std::string_view message);

// The same line on stderr alone, for failures before any window can be shown.
void reportErrorOnStderr(std::string_view message);

}  // namespace bp
