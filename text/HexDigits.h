#pragma once
// Bytes as hex digits, two a byte: upper case inside a PDF's hex strings, lower case in the
// checksums a manifest lists.
#include <cstdint>
#include <string>
#include <string_view>

namespace bp {

enum class HexCase { Upper, Lower };

std::string hexDigits(std::string_view bytes, HexCase letters);
// The same digits appended to out, for a caller that builds a long text piece by piece.
void appendHexDigits(std::string& out, std::string_view bytes, HexCase letters);
// A 16-bit value as four upper-case digits, high first: a glyph's code, a CMap's entry.
void appendHex16(std::string& out, std::uint16_t value);

}  // namespace bp
