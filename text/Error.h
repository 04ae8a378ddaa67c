#pragma once
// Errors travel as exceptions that carry the system's own message, as GBK bytes.
// Nothing catches them but the top-level error report (or the export tool's per-job report).
#include <stdexcept>
#include <string>

namespace bp {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& gbkMessage) : std::runtime_error(gbkMessage) {}
    // The message as GBK bytes.
    const std::string message() const { return what(); }
};

// What a job that ran out of memory says, in words rather than as std::bad_alloc.
inline constexpr const char* kOutOfMemoryMessage = "Not enough memory for the job";

}  // namespace bp
