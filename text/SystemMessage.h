#pragma once
// The system's own message for an errno value, in English whatever the locale, so a failure line
// reads the same on every machine and is plain ASCII inside a GBK message.
//
//   systemMessage(ENOSPC) == "No space left on device"
#include <string>

namespace bp {

std::string systemMessage(int error);

}  // namespace bp
