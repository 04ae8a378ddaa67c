#pragma once
// Width-bounded line splitting: the visual lines a word-wrapping text box of a given formatting
// width would show for a GBK text. WrapToWidth is the temporary-box form (a box with a flat
// one-pixel border made for one call); WrappingTextBox is the long-lived shared box (memoText).
#include <string>
#include <string_view>
#include <vector>

#include "text/FontSpec.h"

namespace bp {

// Visual lines of text inside formattingWidth pixels. A line break (CR, LF, CR LF) ends a line;
// no final empty visual line is returned, so the empty text gives none.
std::vector<std::string> splitVisualLines(std::string_view text, const FontSpec& font,
                                          double formattingWidth);

// Temporary-box form: appends the visual lines of text in a box of outerWidth pixels and font.
// Does not empty lines first.
void WrapToWidth(std::string_view text, int outerWidth, const FontSpec& font,
                 std::vector<std::string>& lines);

// A word-wrapping multi-line text box used as a measure (memoText): sunken edge and a vertical
// scroll bar that is always present.
class WrappingTextBox {
public:
    WrappingTextBox(int outerWidth, FontSpec font);

    void clear();
    // Appends text followed by a line break, as a text box's "add line" does.
    void addLine(std::string_view text);
    int lineCount() const;
    // Empty text past the end.
    std::string line(int index) const;

    int outerWidth() const { return outerWidth_; }
    const FontSpec& font() const { return font_; }
    double formattingWidth() const;

private:
    int outerWidth_;
    FontSpec font_;
    std::string text_;
};

// memoText of the hidden main form: 257 px wide, "新宋体" 15 px, GB2312.
WrappingTextBox makeMemoTextBox();

}  // namespace bp
