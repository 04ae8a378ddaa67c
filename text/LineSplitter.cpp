#include "text/LineSplitter.h"

#include <QFontMetricsF>

#include <cmath>

#include "text/Fonts.h"
#include "text/Gbk.h"
#include "text/LineBreakRules.h"
#include "text/TextLines.h"
#include "text/TextMeasure.h"

namespace bp {
namespace {

// Sums of advances carry rounding noise; a character that fits to within this still fits.
constexpr double kFitTolerancePx = 1e-6;

struct Glyph {
    std::size_t pos;  // byte offset in the line
    double advance;   // 0 for a tab: its width depends on where it stands
    BreakClass cls;
    bool tab;
};

std::vector<Glyph> glyphsOf(std::string_view line, FontAdvances& advances) {
    std::vector<Glyph> glyphs;
    glyphs.reserve(line.size());
    for (std::size_t pos = 0; pos < line.size(); pos += gbkCharLength(line, pos)) {
        const bool tab = line[pos] == '\t';
        glyphs.push_back({pos, tab ? 0.0 : advances.charAdvance(line, pos), breakClassAt(line, pos), tab});
    }
    return glyphs;
}

class LineBreaker {
public:
    LineBreaker(std::string_view line, const ReportFont& font, double width) : line_(line), width_(width) {
        FontAdvances& advances = TextMeasure::advancesOf(font);
        glyphs_ = glyphsOf(line, advances);
        tabStop_ = kTabStopSpaces * advances.charAdvance(" ", 0);
    }

    void appendVisualLines(std::vector<std::string>& out) const {
        if (glyphs_.empty()) {
            out.emplace_back();  // an empty line still shows as one empty visual line
            return;
        }
        std::size_t start = 0;
        while (start < glyphs_.size()) {
            const std::size_t end = breakAfter(start);
            out.emplace_back(line_.substr(bytePos(start), bytePos(end) - bytePos(start)));
            start = end;
        }
    }

private:
    std::size_t bytePos(std::size_t glyph) const {
        return glyph < glyphs_.size() ? glyphs_[glyph].pos : line_.size();
    }

    double advanceAt(std::size_t glyph, double x) const {
        if (!glyphs_[glyph].tab) return glyphs_[glyph].advance;
        return tabStop_ > 0 ? (std::floor(x / tabStop_) + 1) * tabStop_ - x : 0;
    }

    // First glyph that no longer fits on a visual line starting at start; always past start,
    // since a visual line holds at least one character however wide.
    std::size_t firstOverflow(std::size_t start) const {
        double x = 0;
        std::size_t i = start;
        for (; i < glyphs_.size(); ++i) {
            const double advance = advanceAt(i, x);
            if (i > start && x + advance > width_ + kFitTolerancePx) break;
            x += advance;
        }
        return i;
    }

    bool canBreakBefore(std::size_t glyph) const {
        return canBreakBetween(glyphs_[glyph - 1].cls, glyphs_[glyph].cls);
    }

    std::size_t skipBlanks(std::size_t glyph) const {
        while (glyph < glyphs_.size() && glyphs_[glyph].cls.blank) ++glyph;
        return glyph;
    }

    // End (exclusive) of the visual line that starts at start.
    std::size_t breakAfter(std::size_t start) const {
        const std::size_t overflow = firstOverflow(start);
        if (overflow == glyphs_.size()) return overflow;
        // Blanks that do not fit hang past the edge, ending the upper line.
        const std::size_t afterBlanks = skipBlanks(overflow);
        if (afterBlanks == glyphs_.size()) return afterBlanks;
        if (afterBlanks > overflow && canBreakBefore(afterBlanks)) return afterBlanks;
        // Otherwise the last break opportunity among the characters that fit. When a line
        // would start with closing punctuation, the character before goes down with it.
        for (std::size_t b = overflow; b > start; --b)
            if (canBreakBefore(b)) return b;
        // One unit wider than the line: cut after its last character that fits.
        return afterBlanks;
    }

    std::string_view line_;
    double width_;
    std::vector<Glyph> glyphs_;
    double tabStop_ = 0;
};

}  // namespace

double textMarginPx(const ReportFont& font) {
    const double average = QFontMetricsF(toQFont(font)).averageCharWidth();
    return std::ceil(average * kTextMarginAvgCharFraction);
}

std::vector<std::string> splitVisualLines(std::string_view text, const ReportFont& font,
                                          double formattingWidth) {
    std::vector<std::string> visualLines;
    for (std::string_view line : splitTextLines(text))
        LineBreaker(line, font, formattingWidth).appendVisualLines(visualLines);
    return visualLines;
}

double temporaryBoxFormattingWidth(int outerWidth, const ReportFont& font) {
    return outerWidth - 2 * kFlatBorderPx - 2 * textMarginPx(font);
}

// No widget is made: the measure is our own layout routine, so there is nothing to release
// whatever happens during the call.
void WrapToWidth(std::string_view text, int outerWidth, const ReportFont& font,
                 std::vector<std::string>& lines) {
    std::vector<std::string> visual =
        splitVisualLines(text, font, temporaryBoxFormattingWidth(outerWidth, font));
    lines.insert(lines.end(), std::make_move_iterator(visual.begin()), std::make_move_iterator(visual.end()));
}

WrappingTextBox::WrappingTextBox(int outerWidth, ReportFont font)
    : outerWidth_(outerWidth), font_(std::move(font)) {}

double WrappingTextBox::formattingWidth() const {
    return outerWidth_ - 2 * kSunkenEdgePx - kScrollBarPx - 2 * textMarginPx(font_);
}

void WrappingTextBox::clear() {
    text_.clear();
    visualLines_.clear();
}

void WrappingTextBox::addLine(std::string_view text) {
    text_.append(text);
    text_.append("\r\n");
    relayout();
}

void WrappingTextBox::relayout() { visualLines_ = splitVisualLines(text_, font_, formattingWidth()); }

int WrappingTextBox::lineCount() const { return static_cast<int>(visualLines_.size()); }

std::string WrappingTextBox::line(int index) const {
    if (index < 0 || index >= lineCount()) return {};
    return visualLines_[static_cast<std::size_t>(index)];
}

WrappingTextBox makeMemoTextBox() {
    return WrappingTextBox(kMemoTextWidthPx, ReportFont{QStringLiteral("新宋体"), kMemoTextFontPx, false,
                                                        ReportFont::kGb2312Charset});
}

}  // namespace bp
