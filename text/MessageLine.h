#pragma once
// A message as one line of printable text for stderr: every control character (bytes 0..31
// and 127) becomes a blank, so text from a job file or a printer can neither break the line
// nor send escape sequences to a terminal. Works on GBK and on UTF-8 alike, since neither
// uses those bytes inside a multi-byte character.
//
//   asMessageLine("a\nb\x1b[2Jc") == "a b [2Jc"
#include <string>
#include <string_view>

namespace bp {

std::string asMessageLine(std::string_view text);

}  // namespace bp
