#pragma once
// Width-bounded line splitting: the visual lines a word-wrapping text box of a given formatting
// width would show for a GBK text. WrapToWidth is the temporary-box form (a box with a flat
// one-pixel border made for one call); WrappingTextBox is the long-lived shared box (memoText).
//
//   std::vector<std::string> lines;
//   bp::WrapToWidth(name, 111, labName1Font, lines);   // lines[0] prints, lines[1] if present
#include <string>
#include <string_view>
#include <vector>

#include "text/GlyphRun.h"
#include "text/ReportFont.h"

namespace bp {

// What a text box takes from its outer width before it lays out text.
inline constexpr int kFlatBorderPx = 1;  // temporary box: flat border, each side
inline constexpr int kSunkenEdgePx = 2;  // memoText: sunken three-dimensional edge, each side
inline constexpr int kScrollBarPx = 17;  // memoText: vertical scroll bar, always present
// Left and right text margins: a quarter of the font's average character width each,
// rounded up to whole pixels (2 px for the template fonts of 9 to 15 px).
inline constexpr double kTextMarginAvgCharFraction = 0.25;
// Tab stops every 8 space widths from the left of the visual line.
inline constexpr int kTabStopSpaces = 8;

double textMarginPx(const ReportFont& font);

// Appends the visual lines of one line of text (no line break in it) inside formattingWidth
// pixels, as slices of its run; an empty line gives one empty visual line.
void appendVisualRuns(const GlyphRun& line, const ReportFont& font, double formattingWidth,
                      std::vector<GlyphRun>& visualLines);

// Visual lines of text inside formattingWidth pixels. A line break (CR, LF, CR LF) ends a line;
// no final empty visual line is returned, so the empty text gives none.
std::vector<std::string> splitVisualLines(std::string_view text, const ReportFont& font,
                                          double formattingWidth);

// Formatting width of a temporary box: outer width less border and margins on both sides.
double temporaryBoxFormattingWidth(int outerWidth, const ReportFont& font);

// Temporary-box form: appends the visual lines of text in a box of outerWidth pixels and font.
// Does not empty lines first.
void WrapToWidth(std::string_view text, int outerWidth, const ReportFont& font,
                 std::vector<std::string>& lines);

// A word-wrapping multi-line text box used as a measure (memoText): sunken edge and a vertical
// scroll bar that is always present. Between uses it keeps its last text.
class WrappingTextBox {
public:
    WrappingTextBox(int outerWidth, ReportFont font);

    void clear();
    // Appends text followed by a line break, as a text box's "add line" does.
    void addLine(std::string_view text);
    int lineCount() const;
    // Empty text past the end.
    std::string line(int index) const;

    int outerWidth() const { return outerWidth_; }
    const ReportFont& font() const { return font_; }
    const std::string& text() const { return text_; }
    double formattingWidth() const;

private:
    int outerWidth_;
    ReportFont font_;
    std::string text_;
    std::vector<std::string> visualLines_;
};

inline constexpr int kMemoTextWidthPx = 257;
inline constexpr int kMemoTextFontPx = 15;

// memoText of the hidden main form: 257 px wide, "新宋体" 15 px, GB2312.
WrappingTextBox makeMemoTextBox();

}  // namespace bp
