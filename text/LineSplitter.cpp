#include "text/LineSplitter.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

#include "text/Fonts.h"
#include "text/GlyphRun.h"
#include "text/LineBreakRules.h"
#include "text/TextLines.h"
#include "text/TextMeasure.h"

namespace bp {
namespace {

// Sums of advances carry rounding noise; a character that fits to within this still fits.
constexpr double kFitTolerancePx = 1e-6;

// A character as the breaker sees it: its class, and whether it is a tab, whose width depends
// on where it stands.
struct Glyph {
    BreakClass cls;
    bool tab;
};

std::vector<Glyph> glyphsOf(const GlyphRun& run) {
    std::vector<Glyph> glyphs;
    glyphs.reserve(run.size());
    for (std::size_t i = 0; i < run.size(); ++i) {
        const std::string_view bytes = run.bytesOf(i);
        glyphs.push_back({breakClassOf(bytes, run.unicodeOf(i)), bytes == "\t"});
    }
    return glyphs;
}

class LineBreaker {
public:
    LineBreaker(const GlyphRun& line, const ReportFont& font, double width)
        : line_(line), width_(width), glyphs_(glyphsOf(line)) {
        if (std::any_of(glyphs_.begin(), glyphs_.end(), [](const Glyph& g) { return g.tab; }))
            tabStop_ = kTabStopSpaces * TextMeasure::charAdvance(font, " ", 0);
    }

    void appendVisualLines(std::vector<GlyphRun>& out) const {
        if (glyphs_.empty()) {
            out.emplace_back();  // an empty line still shows as one empty visual line
            return;
        }
        std::size_t start = 0;
        while (start < glyphs_.size()) {
            const std::size_t end = breakAfter(start);
            out.push_back(line_.slice(start, end));
            start = end;
        }
    }

private:
    double advanceAt(std::size_t glyph, double x) const {
        if (!glyphs_[glyph].tab) return line_.advance(glyph);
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

    const GlyphRun& line_;
    double width_;
    std::vector<Glyph> glyphs_;
    double tabStop_ = 0;
};

}  // namespace

double textMarginPx(const ReportFont& font) {
    const double average = QFontMetricsF(toQFont(font)).averageCharWidth();
    return std::ceil(average * kTextMarginAvgCharFraction);
}

void appendVisualRuns(const GlyphRun& line, const ReportFont& font, double formattingWidth,
                      std::vector<GlyphRun>& visualLines) {
    LineBreaker(line, font, formattingWidth).appendVisualLines(visualLines);
}

std::vector<std::string> splitVisualLines(std::string_view text, const ReportFont& font,
                                          double formattingWidth) {
    std::vector<GlyphRun> runs;
    for (std::string_view line : splitTextLines(text))
        appendVisualRuns(GlyphRun(line, font), font, formattingWidth, runs);
    std::vector<std::string> visualLines;
    visualLines.reserve(runs.size());
    for (const GlyphRun& run : runs) visualLines.push_back(run.gbk());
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

// The text before ends with a whole line break, so its visual lines stay as they are: only the
// added text is laid out.
void WrappingTextBox::addLine(std::string_view text) {
    const std::size_t from = text_.size();
    text_.append(text);
    text_.append("\r\n");
    std::vector<std::string> added =
        splitVisualLines(std::string_view(text_).substr(from), font_, formattingWidth());
    visualLines_.insert(visualLines_.end(), std::make_move_iterator(added.begin()),
                        std::make_move_iterator(added.end()));
}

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
