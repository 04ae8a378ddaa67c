/*
 * Collects the non-empty text operations of each added page, then looks a query up in them and
 * returns a box per match. Pages are held in the order added, so a match's page index is that
 * position, not the page's own number. Each line keeps its glyph run, place and clip, so a search
 * needs no page afterwards.
 */
#include "render/PageTextIndex.h"

namespace bp {

void PageTextIndex::addPage(const Page& page) {
    std::vector<Line>& lines = pages_.emplace_back();
    for (const DrawOp& op : page.ops) {
        const auto* text = std::get_if<DrawText>(&op);
        if (text == nullptr || text->run.empty()) continue;
        lines.push_back(Line{text->run, text->x, text->y, text->clip, text->font.pixelHeight});
    }
}

std::vector<TextMatch> PageTextIndex::find(const QString& query) const {
    std::vector<TextMatch> found;
    if (query.isEmpty()) return found;
    for (std::size_t page = 0; page < pages_.size(); ++page) {
        for (const Line& line : pages_[page]) {
            // The search resumes after the whole match, so matches never overlap: "11" in "1111"
            // is found at 0 and 2, not at 1.
            for (qsizetype at = line.run.unicode().indexOf(query, 0, Qt::CaseInsensitive); at >= 0;
                 at = line.run.unicode().indexOf(query, at + query.size(), Qt::CaseInsensitive))
                found.push_back(TextMatch{int(page), matchBox(line, at, query.size())});
        }
    }
    return found;
}

QRectF PageTextIndex::matchBox(const Line& line, qsizetype from, qsizetype length) {
    // The advances layout measured, so the box sits on what is drawn; a match that begins or
    // ends inside a character's Unicode covers that whole character.
    const std::size_t first = line.run.charAtUnit(from);
    // The last unit of the match, not the one after it: from 3 with length 2 asks for units 3 and
    // 4. The length must be at least 1, which find ensures by refusing an empty query.
    const std::size_t last = line.run.charAtUnit(from + length - 1);
    const double before = line.run.width(0, first);
    const double width = line.run.width(first, last + 1);
    const double height = line.pixelHeight * kMarkedLineHeight;
    return QRectF(line.x + before, line.y, width, height).intersected(line.clip);
}

}  // namespace bp
