#include "render/PageTextIndex.h"

#include "text/Gbk.h"
#include "text/TextMeasure.h"

namespace bp {
namespace {

// A text line's height over its character height, near enough for a mark over the line.
constexpr double kLineHeight = 1.2;

}  // namespace

void PageTextIndex::addPage(const Page& page) {
    std::vector<Line>& lines = pages_.emplace_back();
    for (const DrawOp& op : page.ops) {
        const auto* text = std::get_if<DrawText>(&op);
        if (text == nullptr || text->text.empty()) continue;
        lines.push_back(Line{gbkToUnicode(text->text), text->text, text->x, text->y, text->clip, text->font});
    }
}

std::vector<TextMatch> PageTextIndex::find(const QString& query) const {
    std::vector<TextMatch> found;
    if (query.isEmpty()) return found;
    for (std::size_t page = 0; page < pages_.size(); ++page) {
        for (const Line& line : pages_[page]) {
            for (qsizetype at = line.text.indexOf(query, 0, Qt::CaseInsensitive); at >= 0;
                 at = line.text.indexOf(query, at + query.size(), Qt::CaseInsensitive))
                found.push_back(TextMatch{int(page), matchBox(line, at, query.size())});
        }
    }
    return found;
}

QRectF PageTextIndex::matchBox(const Line& line, qsizetype from, qsizetype length) {
    // Measured in the drawing's own font and bytes, so the box sits on what is drawn.
    const double before = TextMeasure::textWidth(line.font, unicodeToGbk(QStringView(line.text).left(from)));
    const double width =
        TextMeasure::textWidth(line.font, unicodeToGbk(QStringView(line.text).mid(from, length)));
    const double height = line.font.pixelHeight * kLineHeight;
    return QRectF(line.x + before, line.y, width, height).intersected(line.clip);
}

}  // namespace bp
