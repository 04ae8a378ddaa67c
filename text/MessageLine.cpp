/*
 * Overwrites single bytes in a copy, so the length never changes.
 */
#include "text/MessageLine.h"

#include <algorithm>

namespace bp {

std::string asMessageLine(std::string_view text) {
    constexpr unsigned char kLastControl = 31;
    constexpr unsigned char kDelete = 127;
    std::string line(text);
    std::replace_if(
        line.begin(), line.end(),
        [](char c) {
            // Where char is signed, bytes from 128 up are negative and would pass as control
            // characters without this cast.
            const auto byte = static_cast<unsigned char>(c);
            return byte <= kLastControl || byte == kDelete;
        },
        ' ');
    return line;
}

}  // namespace bp
