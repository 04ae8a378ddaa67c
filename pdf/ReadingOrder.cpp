#include "pdf/ReadingOrder.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace bp::pdf {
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

// Where a text may paint: its line from its start to the right of its box. The box itself may
// reach over rules and shading painted later without the text touching them.
QRectF textArea(const DrawText& text) {
    return QRectF(text.x, text.y, text.clip.right() - text.x, text.font.pixelHeight).intersected(text.clip);
}

auto logicalKey(const DrawText& text) {
    const ContentTag& tag = text.tag;
    return std::tuple(isArtifact(tag.role), tag.section, tag.placement, tag.row, tag.cell);
}

}  // namespace

// Fills, shapes and pictures keep their order, and a text stays between those it overlaps: after
// what it was painted over, before what was painted over it. Within those bounds each text goes
// as late as it may, so most of them meet after everything else, in reading order.
std::vector<const DrawOp*> readingOrder(const Page& page) {
    std::vector<const DrawOp*> painted;
    struct PlacedText {
        std::size_t slot;  // the painted operation it must come before; all of them: none
        const DrawText* text;
        const DrawOp* op;
    };
    constexpr std::size_t kOpen = std::numeric_limits<std::size_t>::max();
    std::vector<PlacedText> texts;
    for (const DrawOp& op : page.ops) {
        if (const auto* text = std::get_if<DrawText>(&op)) {
            texts.push_back({kOpen, text, &op});
            continue;
        }
        const QRectF area = paintedArea(op);
        for (PlacedText& placed : texts)
            if (placed.slot == kOpen && area.intersects(textArea(*placed.text))) placed.slot = painted.size();
        painted.push_back(&op);
    }
    for (PlacedText& placed : texts) placed.slot = std::min(placed.slot, painted.size());
    std::stable_sort(texts.begin(), texts.end(), [](const PlacedText& a, const PlacedText& b) {
        return std::tuple(a.slot, logicalKey(*a.text)) < std::tuple(b.slot, logicalKey(*b.text));
    });
    std::vector<const DrawOp*> order;
    order.reserve(page.ops.size());
    auto text = texts.begin();
    for (std::size_t slot = 0; slot <= painted.size(); ++slot) {
        for (; text != texts.end() && text->slot == slot; ++text) order.push_back(text->op);
        if (slot < painted.size()) order.push_back(painted[slot]);
    }
    return order;
}

}  // namespace bp::pdf
