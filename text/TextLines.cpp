/*
 * One forward scan cuts the text into views of the caller's buffer, which must outlive them.
 */
#include "text/TextLines.h"

namespace bp {

std::vector<std::string_view> splitTextLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t lineStart = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c != '\r' && c != '\n') {
            ++pos;
            continue;
        }
        lines.push_back(text.substr(lineStart, pos - lineStart));
        // "\r\n" is consumed as 2 bytes and ends one line; "\n\r" fails this test at both bytes
        // and ends two.
        const bool crlf = c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n';
        pos += crlf ? 2 : 1;
        lineStart = pos;
    }
    if (lineStart < text.size()) lines.push_back(text.substr(lineStart));
    return lines;
}

}  // namespace bp
