#pragma once
// The account name in the information-change receipt (LabName1 over LabName3), as both reports
// print it: a name that takes one line moves down level with its caption "账户全称".
#include <string_view>

namespace bp {

class QuickRep;

// The top of a one-line name and of what stands beside it, in template pixels.
inline constexpr int kReceiptSingleLineTop = 37;

// Puts the name on the receipt's two labels; returns true when it took one line (and moved).
bool putReceiptName(QuickRep& report, std::string_view name);

}  // namespace bp
