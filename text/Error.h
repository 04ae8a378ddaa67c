#pragma once
// Errors travel as exceptions that carry the system's own message as Unicode text (UTF-8) and,
// apart from it, the file or job it names as that name's bytes. The name is shown in the message
// as displayFileName shows it, so both programs show a GBK or a UTF-8 path alike.
// Nothing catches them but the top-level error report (or the export tool's per-job report).
//
//   Error("Cannot open file ", "/spool/王.txt").message() == "Cannot open file /spool/王.txt"
#include <stdexcept>
#include <string>
#include <string_view>

namespace bp {

class Error : public std::runtime_error {
public:
    // A message of the system's own, given as GBK bytes (most are plain ASCII).
    explicit Error(std::string_view gbkMessage);
    // A message naming a file or job: the text before and after the name as GBK bytes.
    Error(std::string_view gbkBefore, std::string path, std::string_view gbkAfter = {});
    // The same, with the text before and after the name already Unicode (UTF-8).
    static Error fromUtf8(std::string utf8Before, std::string path = {}, std::string utf8After = {});

    // The message as UTF-8, the name in it as displayFileName shows it: one line of text.
    std::string message() const { return what(); }
    // The named file or job as its bytes; empty when the message names none.
    const std::string& path() const { return path_; }
    // This error with `gbkPrefix` before its message, naming the same file.
    Error withPrefix(std::string_view gbkPrefix) const;

private:
    struct Parts {
        std::string before;
        std::string path;
        std::string after;
    };
    explicit Error(Parts parts);
    static std::string shown(const Parts& parts);

    std::string before_;
    std::string path_;
    std::string after_;
};

// What a job that ran out of memory says, in words rather than as std::bad_alloc.
inline constexpr const char* kOutOfMemoryMessage = "Not enough memory for the job";

}  // namespace bp
