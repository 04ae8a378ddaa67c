#pragma once
// Every page one under another at one scale, centred across, with desk around and between
// them: where each page lies on the view's canvas, and which page a height on it belongs to.
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <vector>

#include "layout/Page.h"

namespace bp {

class ContinuousLayout {
public:
    // The largest width and the largest height among pages, in template pixels: what fits the
    // view. An empty list gives an A4 page.
    static QSize largestPage(const std::vector<Page>& pages);

    void lay(const std::vector<Page>& pages, double scale, int margin);
    QSize canvasSize() const { return canvas_; }
    int count() const { return int(rects_.size()); }
    // In canvas pixels; index within 0..count()-1.
    const QRectF& pageRect(int index) const { return rects_[std::size_t(index)]; }
    // The page at canvas height y: the last one starting at or above it; -1 for none laid.
    int pageAt(double y) const;

private:
    std::vector<QRectF> rects_;
    QSize canvas_;
};

}  // namespace bp
