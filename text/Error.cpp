/*
 * Builds error messages from the text before a name, the name and the text after it. Every way of
 * making an Error ends in the Parts constructor, which keeps the pieces apart so that withPrefix
 * can compose the message anew.
 */
#include "text/Error.h"

#include <utility>

#include "text/FileNameText.h"
#include "text/Gbk.h"

namespace bp {

Error::Error(Parts parts)
    : std::runtime_error(shown(parts)),
      before_(std::move(parts.before)),
      path_(std::move(parts.path)),
      after_(std::move(parts.after)) {}

Error::Error(std::string_view gbkMessage) : Error(Parts{gbkToUtf8(gbkMessage), {}, {}}) {}

Error::Error(std::string_view gbkBefore, std::string path, std::string_view gbkAfter)
    : Error(Parts{gbkToUtf8(gbkBefore), std::move(path), gbkToUtf8(gbkAfter)}) {}

Error Error::fromUtf8(std::string utf8Before, std::string path, std::string utf8After) {
    return Error(Parts{std::move(utf8Before), std::move(path), std::move(utf8After)});
}

Error Error::withPrefix(std::string_view gbkPrefix) const {
    return Error(Parts{gbkToUtf8(gbkPrefix) + before_, path_, after_});
}

// Shown when the error is made: both programs set the locale's text type before any work.
std::string Error::shown(const Parts& parts) {
    return parts.path.empty() ? parts.before + parts.after
                              : parts.before + displayFileName(parts.path) + parts.after;
}

}  // namespace bp
