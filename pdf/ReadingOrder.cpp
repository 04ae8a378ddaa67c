#include "pdf/ReadingOrder.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>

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

// The page's rows, each listing the areas that reach it, so that an area is checked against the
// areas near it, not against every one on the page.
class RowIndex {
public:
    explicit RowIndex(const Page& page)
        : rows_(static_cast<std::size_t>(std::max(page.height, 0)) / kRowHeight + 1) {}

    void add(const QRectF& area, std::size_t id) {
        const auto [first, last] = rowsOf(area);
        for (std::size_t row = first; row <= last; ++row) rows_[row].push_back(id);
    }

    // Calls near(id) for each area added that shares a row with this one (an id may come twice).
    template <typename Near>
    void forEachNear(const QRectF& area, Near near) const {
        const auto [first, last] = rowsOf(area);
        for (std::size_t row = first; row <= last; ++row)
            for (const std::size_t id : rows_[row]) near(id);
    }

private:
    static constexpr std::size_t kRowHeight = 16;  // template pixels

    std::pair<std::size_t, std::size_t> rowsOf(const QRectF& area) const {
        const QRectF box = area.normalized();
        const auto row = [&](double y) -> std::size_t {
            if (!(y > 0)) return 0;  // above the page, or no number at all
            const double last = static_cast<double>(rows_.size() - 1);
            return static_cast<std::size_t>(std::min(y / static_cast<double>(kRowHeight), last));
        };
        return {row(box.top()), row(box.bottom())};
    }

    std::vector<std::vector<std::size_t>> rows_;
};

// A text's place among the fills, shapes and pictures: before painted[slot], where slot lies
// from `earliest` (after the last one painted before it that it overlaps) to `latest` (the first
// one painted after it that overlaps it; all of them: their count).
struct TextBounds {
    const DrawOp* op;
    const DrawText* text;
    QRectF area;
    std::size_t earliest = 0;
    std::size_t latest = std::numeric_limits<std::size_t>::max();
    std::size_t slot = 0;
};

struct Bounded {
    std::vector<const DrawOp*> painted;
    std::vector<TextBounds> texts;
};

Bounded boundsOf(const Page& page) {
    Bounded out;
    std::vector<QRectF> paintedAreas;
    RowIndex paintedRows(page), textRows(page);
    for (const DrawOp& op : page.ops) {
        if (const auto* text = std::get_if<DrawText>(&op)) {
            TextBounds bounds{&op, text, textArea(*text)};
            paintedRows.forEachNear(bounds.area, [&](std::size_t id) {
                if (paintedAreas[id].intersects(bounds.area))
                    bounds.earliest = std::max(bounds.earliest, id + 1);
            });
            textRows.add(bounds.area, out.texts.size());
            out.texts.push_back(bounds);
            continue;
        }
        const QRectF area = paintedArea(op);
        const std::size_t id = out.painted.size();
        textRows.forEachNear(area, [&](std::size_t index) {
            TextBounds& bounds = out.texts[index];
            if (bounds.latest > id && area.intersects(bounds.area)) bounds.latest = id;
        });
        paintedRows.add(area, id);
        paintedAreas.push_back(area);
        out.painted.push_back(&op);
    }
    for (TextBounds& bounds : out.texts) bounds.latest = std::min(bounds.latest, out.painted.size());
    return out;
}

}  // namespace

// Fills, shapes and pictures keep their order, and a text stays between those it overlaps: after
// what it was painted over, before what was painted over it. Within those bounds the texts go in
// their logical order: each as early as its bounds and the texts read before it allow, and where
// its bounds forbid that, as late as they allow.
std::vector<const DrawOp*> readingOrder(const Page& page) {
    Bounded bounded = boundsOf(page);
    std::vector<TextBounds>& texts = bounded.texts;
    std::stable_sort(texts.begin(), texts.end(), [](const TextBounds& a, const TextBounds& b) {
        return logicalKey(*a.text) < logicalKey(*b.text);
    });
    std::size_t reached = 0;
    for (TextBounds& bounds : texts) {
        bounds.slot = std::min(std::max(bounds.earliest, reached), bounds.latest);
        reached = std::max(reached, bounds.slot);
    }
    std::stable_sort(texts.begin(), texts.end(),
                     [](const TextBounds& a, const TextBounds& b) { return a.slot < b.slot; });

    const std::vector<const DrawOp*>& painted = bounded.painted;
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
