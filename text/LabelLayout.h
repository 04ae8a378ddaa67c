#pragma once
// Where a label's text goes inside its box. Text starts at the box's top edge; lines are spaced
// by the font's character height; a line that would reach below the box's bottom is not drawn,
// except the first, which is always drawn (clipped to the box). AutoSize makes the width follow
// the text, keeping the left edge, centre or right edge fixed as the alignment says.
// A line ended by word wrap keeps the blanks at the break, hanging past its end: a centred or
// right-aligned line is placed by its text without them.
// A thread keeps the lines of the texts it lays out, by text, font and wrapping width: a text laid
// out again gives the same lines without decoding or measuring it again.
#include <string>
#include <vector>

#include "text/GlyphRun.h"
#include "text/ReportFont.h"

namespace bp {

enum class Alignment { Left, Center, Right };

struct LabelBox {
    double left = 0, top = 0, width = 0, height = 0;
    bool operator==(const LabelBox&) const = default;
};

struct LabelLine {
    GlyphRun run;
    double x = 0;  // left of the text, absolute (same frame as the box)
    double y = 0;  // top of the text line
    bool operator==(const LabelLine&) const = default;
};

struct LabelLayoutResult {
    LabelBox box;                  // after AutoSize
    std::vector<LabelLine> lines;  // drawn lines, clipped to box by the painter
};

struct LabelStyle {
    ReportFont font;
    Alignment alignment = Alignment::Left;
    bool autoSize = false;
    bool wordWrap = true;
};

LabelLayoutResult layoutLabel(const std::string& caption, const LabelBox& box, const LabelStyle& style);

}  // namespace bp
