#include "pdf/ReadingOrder.h"

#include <algorithm>
#include <tuple>

namespace bp::exporter {
namespace {

// Where a fill, shape or picture paints; text paints nothing else.
QRectF paintedArea(const DrawOp& op) {
    if (const auto* fill = std::get_if<FillRect>(&op)) return fill->rect;
    if (const auto* shape = std::get_if<DrawShape>(&op)) return shape->rect;
    if (const auto* image = std::get_if<DrawImage>(&op))
        return QRectF(image->topLeft, QSizeF(image->image.width(), image->image.height()))
            .intersected(image->clip);
    return {};
}

auto logicalKey(const DrawText& text) {
    const ContentTag& tag = text.tag;
    return std::tuple(isArtifact(tag.role), tag.section, tag.placement, tag.row, tag.cell);
}

// A text drawn under something painted after it.
bool textCovered(const Page& page) {
    for (std::size_t i = 0; i < page.ops.size(); ++i) {
        const auto* text = std::get_if<DrawText>(&page.ops[i]);
        if (!text) continue;
        for (std::size_t later = i + 1; later < page.ops.size(); ++later)
            if (paintedArea(page.ops[later]).intersects(text->clip)) return true;
    }
    return false;
}

}  // namespace

std::vector<const DrawOp*> readingOrder(const Page& page) {
    std::vector<const DrawOp*> order;
    order.reserve(page.ops.size());
    for (const DrawOp& op : page.ops) order.push_back(&op);
    if (textCovered(page)) return order;
    std::stable_sort(order.begin(), order.end(), [](const DrawOp* a, const DrawOp* b) {
        const auto* textA = std::get_if<DrawText>(a);
        const auto* textB = std::get_if<DrawText>(b);
        if (!textA || !textB) return !textA && textB;
        return logicalKey(*textA) < logicalKey(*textB);
    });
    return order;
}

}  // namespace bp::exporter
