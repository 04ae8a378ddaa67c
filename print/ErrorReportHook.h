#pragma once
// Where an error goes that has no caller to travel up to: a print started from the preview
// window, or a pages file the window cannot read. The application installs its error report
// here; until then the message goes to stderr and, with a display, to a message box.
//
//   bp::setErrorReportHook(&bp::reportError);
#include <functional>
#include <string_view>

namespace bp {

// Messages are UTF-8, as Error::message gives them.
using ErrorReportHook = std::function<void(std::string_view message)>;

// An empty hook restores the default.
void setErrorReportHook(ErrorReportHook hook);
void reportThroughHook(std::string_view message);

}  // namespace bp
