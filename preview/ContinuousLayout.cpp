/*
 * Stacks page rectangles down a canvas and finds the page at a given height. lay rebuilds the
 * rectangles from top to bottom, and pageAt relies on that order for its binary search.
 */
#include "preview/ContinuousLayout.h"

#include <algorithm>
#include <cmath>

namespace bp {

QSize ContinuousLayout::largestPage(const std::vector<Page>& pages) {
    if (pages.empty()) return {kA4WidthPixels, kA4HeightPixels};
    QSize largest(1, 1);
    for (const Page& page : pages) largest = largest.expandedTo(QSize(page.width, page.height));
    return largest;
}

// Two pages of 100x200 and 50x100 at scale 1 and margin 10 get a canvas 120 wide, tops at 10 and
// 220, lefts at 10 and 35, and a height of 330.
void ContinuousLayout::lay(const std::vector<Page>& pages, double scale, int margin) {
    const QSize largest = largestPage(pages);
    const double canvasWidth = std::ceil(largest.width() * scale) + 2 * margin;
    rects_.clear();
    rects_.reserve(pages.size());
    double top = margin;
    for (const Page& page : pages) {
        const QSizeF size(page.width * scale, page.height * scale);
        rects_.emplace_back(QPointF(std::round((canvasWidth - size.width()) / 2), top), size);
        top = std::round(top + size.height() + margin);
    }
    // With no pages, top is still one margin; the maximum keeps both margins.
    canvas_ = QSize(int(canvasWidth), int(std::ceil(std::max(top, 2.0 * margin))));
}

int ContinuousLayout::pageAt(double y) const {
    const auto after = std::upper_bound(rects_.begin(), rects_.end(), y,
                                        [](double at, const QRectF& rect) { return at < rect.top(); });
    // With tops at 10 and 220, y = 215 gives page 0, so a gap belongs to the page above it; y = 5
    // is clamped to 0. With nothing laid, 0 - 1 gives -1.
    return std::max(0, int(after - rects_.begin()) - 1) - (rects_.empty() ? 1 : 0);
}

}  // namespace bp
