#pragma once
// The lines of a text as a text box holds them: CR LF, a lone CR and a lone LF each end a line
// (LF CR is two breaks), and a break at the very end opens no further line.
//
//   splitTextLines("a\r\nb\n")   == {"a", "b"}
//   splitTextLines("a\r\n\r\n")  == {"a", ""}
//   splitTextLines("")           == {}
#include <string_view>
#include <vector>

namespace bp {

std::vector<std::string_view> splitTextLines(std::string_view text);

}  // namespace bp
