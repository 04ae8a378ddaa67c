#pragma once
// The program's one error report. The text is the error's message with a full stop appended
// when its last byte is above "." ("Cannot open file /x" -> "Cannot open file /x."). It always
// goes to stderr as one UTF-8 line; where a person can see windows it is also shown in a
// critical message box captioned with the application title. The caller then ends the process
// with kExitFailed.
#include <string>
#include <string_view>

namespace bp {

inline constexpr int kExitFailed = 1;

std::string errorReportText(std::string_view gbkMessage);

void reportError(std::string_view gbkMessage);

// The same line on stderr alone, for failures before any window can be shown.
void reportErrorOnStderr(std::string_view gbkMessage);

}  // namespace bp
