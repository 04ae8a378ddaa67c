/*
 * Writes each byte or 16-bit value as hex digits, high half first, by using every four bits as an
 * index into a digit string.
 */
#include "text/HexDigits.h"

namespace bp {

void appendHexDigits(std::string& out, std::string_view bytes, HexCase letters) {
    const char* digits = letters == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // Read as unsigned, so that c >> 4 stays within 0 to 15: 0xCD gives 12 and 13, "CD".
    for (const unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 0xf];
    }
}

void appendHex16(std::string& out, std::uint16_t value) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    const char digits[] = {kDigits[(value >> 12) & 0xf], kDigits[(value >> 8) & 0xf],
                           kDigits[(value >> 4) & 0xf], kDigits[value & 0xf]};
    out.append(digits, sizeof digits);
}

std::string hexDigits(std::string_view bytes, HexCase letters) {
    std::string out;
    out.reserve(2 * bytes.size());
    appendHexDigits(out, bytes, letters);
    return out;
}

}  // namespace bp
