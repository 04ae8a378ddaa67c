/*
 * Splits a text into visual lines and spreads the first two over a pair of labels, measuring
 * either with the upper label's font or in a shared text box.
 */
#include "reports/LabelLines.h"

#include <string>
#include <vector>

#include "text/Error.h"
#include "text/LineSplitter.h"

namespace bp {

namespace {

// Reads like a string list's indexed access: a missing line is the list error.
const std::string& lineAt(const std::vector<std::string>& lines, int index) {
    if (index < 0 || index >= static_cast<int>(lines.size()))
        throw Error("List index out of bounds (" + std::to_string(index) + ")");
    return lines[static_cast<std::size_t>(index)];
}

}  // namespace

int putWrappedLines(std::string_view text, int outerWidth, Element& upper, Element& lower) {
    std::vector<std::string> lines;
    WrapToWidth(text, outerWidth, upper.font, lines);
    const int count = static_cast<int>(lines.size());
    // Returns without touching lower, which keeps its old caption; putReceiptName clears it itself
    // when 1 comes back.
    if (count == 1) {
        upper.caption = lines.front();
        return count;
    }
    upper.caption = lineAt(lines, 0);
    lower.caption = lineAt(lines, 1);
    return count;
}

void putAddressLines(WrappingTextBox& memoText, std::string_view text, Element& upper, Element& lower) {
    memoText.clear();
    memoText.addLine(text);
    // Emptied first because lower is written only when the box holds more than one line.
    lower.caption.clear();
    upper.caption = memoText.line(0);
    if (memoText.lineCount() != 1) lower.caption = memoText.line(1);
}

}  // namespace bp
