#pragma once
// Puts a name or an address on the pair of labels that print it, one visual line each: the
// first line on the upper label and, when there are more, the second on the lower one. Lines
// after the second are dropped.
#include <string_view>

#include "layout/ReportTemplate.h"

namespace bp {

class WrappingTextBox;

// Splits text as a box of outerWidth px in the upper label's font shows it. Returns the number
// of visual lines; with exactly one, only the upper label is set. No line at all throws
// bp::Error("List index out of bounds (0)"), as reading line 1 of an empty list does.
int putWrappedLines(std::string_view text, int outerWidth, Element& upper, Element& lower);

// Splits text in the shared measuring box (which keeps it afterwards). Both labels are emptied
// first; an empty text shows as one empty line, so it never fails.
void putAddressLines(WrappingTextBox& memoText, std::string_view text, Element& upper, Element& lower);

}  // namespace bp
