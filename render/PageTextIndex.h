#pragma once
// The texts of the made pages, as layout decoded and measured them, for finding a text in the
// preview: Chinese and Latin, Latin without regard to case. A match lies within one drawn text
// line; its box covers the matched characters, in template pixels on its page.
//
//   PageTextIndex index;
//   for (const Page& page : pages) index.addPage(page);
//   std::vector<TextMatch> found = index.find(QStringLiteral("110022"));
#include <QRectF>
#include <QString>
#include <string>
#include <vector>

#include "layout/Page.h"

namespace bp {

// A text line's height over its character height, near enough for a mark over the line: the
// found texts and the selected ones are marked alike.
inline constexpr double kMarkedLineHeight = 1.2;

struct TextMatch {
    int pageIndex = 0;  // from 0, in the order the pages were added
    QRectF box;
};

class PageTextIndex {
public:
    void addPage(const Page& page);
    void clear() { pages_.clear(); }
    int pageCount() const { return int(pages_.size()); }

    // Every match, page by page and in paint order on a page; none for an empty query.
    std::vector<TextMatch> find(const QString& query) const;

private:
    struct Line {
        GlyphRun run;
        double x = 0, y = 0;
        QRectF clip;
        int pixelHeight = 0;
    };
    static QRectF matchBox(const Line& line, qsizetype from, qsizetype length);

    std::vector<std::vector<Line>> pages_;
};

}  // namespace bp
