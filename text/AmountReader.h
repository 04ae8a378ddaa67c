#pragma once
// Reads an amount text (commas already removed) as an extended-precision number, with a grammar
// of its own that no locale changes:
//
//   [spaces] [+|-] digits [. digits] [(E|e) [+|-] digits] [spaces]
//
// with at least one digit or the decimal point before the exponent; any digit run may otherwise
// be empty ("." and "1e" read as 0 and 1). Anything else ("inf", "nan", "0x10", "1 000", "12元",
// the empty text) and values beyond the range of long double throw bp::Error
// "'%s' is not a valid floating point value".
#include <string_view>

namespace bp {

long double readAmount(std::string_view text);

}  // namespace bp
