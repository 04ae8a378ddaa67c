#include "text/LabelLayout.h"

#include <algorithm>

#include "text/LineSplitter.h"
#include "text/TextLines.h"
#include "text/TextMeasure.h"

namespace bp {
namespace {

// Without word wrap only line breaks end a line; AutoSize widens the box instead of wrapping.
std::vector<std::string> captionLines(const std::string& caption, const LabelBox& box,
                                      const LabelStyle& style) {
    if (style.wordWrap && !style.autoSize) return splitVisualLines(caption, style.font, box.width);
    std::vector<std::string> lines;
    for (std::string_view line : splitTextLines(caption)) lines.emplace_back(line);
    return lines;
}

double widestLine(const std::vector<std::string>& lines, const ReportFont& font) {
    double widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, TextMeasure::textWidth(font, line));
    return widest;
}

// The box after AutoSize: new width, with the edge the alignment names kept in place.
LabelBox autoSized(const LabelBox& box, Alignment alignment, double textWidth) {
    LabelBox sized = box;
    sized.width = textWidth;
    switch (alignment) {
        case Alignment::Left: break;
        case Alignment::Center: sized.left = box.left + (box.width - textWidth) / 2; break;
        case Alignment::Right: sized.left = box.left + box.width - textWidth; break;
    }
    return sized;
}

double lineLeft(const LabelBox& box, Alignment alignment, double lineWidth) {
    switch (alignment) {
        case Alignment::Left: return box.left;
        case Alignment::Center: return box.left + (box.width - lineWidth) / 2;
        case Alignment::Right: return box.left + box.width - lineWidth;
    }
    return box.left;
}

}  // namespace

LabelLayoutResult layoutLabel(const std::string& caption, const LabelBox& box,
                              const LabelStyle& style) {
    LabelLayoutResult result;
    std::vector<std::string> lines = captionLines(caption, box, style);
    result.box = style.autoSize ? autoSized(box, style.alignment, widestLine(lines, style.font))
                                : box;
    const double lineHeight = style.font.pixelHeight;
    const double bottom = result.box.top + result.box.height;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double y = result.box.top + static_cast<double>(i) * lineHeight;
        // The first line is always drawn (clipped by the painter); later ones only when whole.
        if (i > 0 && y + lineHeight > bottom) break;
        const double width = TextMeasure::textWidth(style.font, lines[i]);
        result.lines.push_back({std::move(lines[i]), lineLeft(result.box, style.alignment, width), y});
    }
    return result;
}

}  // namespace bp
