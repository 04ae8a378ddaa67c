/*
 * Copies the text into owned lines once, then serves them by checked index.
 */
#include "text/LineStore.h"

#include "text/TextLines.h"

namespace bp {

LineStore LineStore::fromBytes(std::string_view bytes) {
    const std::size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos) bytes = bytes.substr(0, nul);
    LineStore store;
    for (std::string_view line : splitTextLines(bytes))
        store.lines_.emplace_back(line.substr(0, kMaxLineBytes));
    return store;
}

const std::string& LineStore::line(int index) const {
    // Static because a reference is returned, which must still be valid after the call.
    static const std::string empty;
    if (index < 0 || index >= count()) return empty;
    return lines_[static_cast<std::size_t>(index)];
}

}  // namespace bp
