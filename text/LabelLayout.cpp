#include "text/LabelLayout.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <unordered_map>

#include "text/LineSplitter.h"
#include "text/TextLines.h"

namespace bp {
namespace {

struct CaptionLine {
    GlyphRun run;
    bool endsAtWrap = false;  // ended by word wrap, not by a line break or the caption's end
};
using CaptionLines = std::vector<CaptionLine>;

// Captions kept per thread: when the store is full, the texts laid out once go; if those laid out
// again still fill most of it, it starts again empty.
constexpr std::size_t kMaxKeptCaptions = 4096;
constexpr std::size_t kMaxKeptAgain = kMaxKeptCaptions * 3 / 4;

bool wrapsLines(const LabelStyle& style) { return style.wordWrap && !style.autoSize; }

// Without word wrap only line breaks end a line; AutoSize widens the box instead of wrapping.
CaptionLines captionLines(const std::string& caption, const LabelBox& box, const LabelStyle& style) {
    const bool wraps = wrapsLines(style);
    CaptionLines lines;
    std::vector<GlyphRun> visual;
    for (std::string_view line : splitTextLines(caption)) {
        GlyphRun run(line, style.font);
        if (!wraps) {
            lines.push_back({std::move(run)});
            continue;
        }
        visual.clear();
        appendVisualRuns(run, style.font, box.width, visual);
        for (GlyphRun& part : visual) lines.push_back({std::move(part), true});
        lines.back().endsAtWrap = false;
    }
    return lines;
}

// What a caption's lines depend on: its text, its font and, where it wraps, the box's width.
std::string captionKey(const std::string& caption, const LabelBox& box, const LabelStyle& style) {
    const std::uint64_t fixed[] = {
        static_cast<std::uint64_t>(style.font.pixelHeight), static_cast<std::uint64_t>(style.font.charset),
        static_cast<std::uint64_t>(style.font.bold), static_cast<std::uint64_t>(style.font.face.size()),
        wrapsLines(style) ? std::bit_cast<std::uint64_t>(box.width) : ~std::uint64_t{0}};
    std::string key(reinterpret_cast<const char*>(fixed), sizeof fixed);
    key.append(reinterpret_cast<const char*>(style.font.face.utf16()),
               static_cast<std::size_t>(style.font.face.size()) * sizeof(char16_t));
    key += caption;
    return key;
}

struct KeptLines {
    CaptionLines lines;
    bool laidOutAgain = false;
};

void makeRoom(std::unordered_map<std::string, KeptLines>& kept) {
    std::erase_if(kept, [](const auto& entry) { return !entry.second.laidOutAgain; });
    if (kept.size() >= kMaxKeptAgain) kept.clear();
}

// Every document of a template shows the same captions, and many of the same values, in the
// same fonts and boxes: their lines are decoded, measured and broken once per thread, and the
// copies share their characters.
CaptionLines keptCaptionLines(const std::string& caption, const LabelBox& box, const LabelStyle& style) {
    thread_local std::unordered_map<std::string, KeptLines> kept;
    std::string key = captionKey(caption, box, style);
    if (const auto found = kept.find(key); found != kept.end()) {
        found->second.laidOutAgain = true;
        return found->second.lines;
    }
    if (kept.size() >= kMaxKeptCaptions) makeRoom(kept);
    return kept.emplace(std::move(key), KeptLines{captionLines(caption, box, style)}).first->second.lines;
}

// The blanks left at a wrap hang past the line's end: they take no part in placing it.
double placedWidth(const CaptionLine& line) {
    std::size_t end = line.run.size();
    if (line.endsAtWrap) {
        while (end > 0 && (line.run.bytesOf(end - 1) == " " || line.run.bytesOf(end - 1) == "\t")) --end;
    }
    return line.run.width(0, end);
}

double widestLine(const CaptionLines& lines) {
    double widest = 0;
    for (const CaptionLine& line : lines) widest = std::max(widest, placedWidth(line));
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

LabelLayoutResult layoutLabel(const std::string& caption, const LabelBox& box, const LabelStyle& style) {
    LabelLayoutResult result;
    CaptionLines lines = keptCaptionLines(caption, box, style);
    result.box = style.autoSize ? autoSized(box, style.alignment, widestLine(lines)) : box;
    const double lineHeight = style.font.pixelHeight;
    const double bottom = result.box.top + result.box.height;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double y = result.box.top + static_cast<double>(i) * lineHeight;
        // The first line is always drawn (clipped by the painter); later ones only when whole.
        if (i > 0 && y + lineHeight > bottom) break;
        const double width = placedWidth(lines[i]);
        result.lines.push_back({std::move(lines[i].run), lineLeft(result.box, style.alignment, width), y});
    }
    return result;
}

}  // namespace bp
