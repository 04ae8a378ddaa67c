#include "text/HexDigits.h"

namespace bp {

void appendHexDigits(std::string& out, std::string_view bytes, HexCase letters) {
    const char* digits = letters == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    for (const unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 0xf];
    }
}

std::string hexDigits(std::string_view bytes, HexCase letters) {
    std::string out;
    out.reserve(2 * bytes.size());
    appendHexDigits(out, bytes, letters);
    return out;
}

}  // namespace bp
