#pragma once
// Paints each page through the page painter onto a small sheet: the painter's work, not the
// pixels', is what a fuzz target tests.
#include <QImage>
#include <QPainter>
#include <vector>

#include "layout/Page.h"
#include "render/PagePainter.h"

namespace bp::fuzz {

inline void paintPagesSmall(const std::vector<Page>& pages) {
    constexpr int kSheetPx = 120;
    QImage sheet(kSheetPx, kSheetPx, QImage::Format_ARGB32_Premultiplied);
    for (const Page& page : pages) {
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        painter.scale(double{kSheetPx} / page.width, double{kSheetPx} / page.height);
        paintPage(painter, page);
    }
}

}  // namespace bp::fuzz
