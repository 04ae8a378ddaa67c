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

// The texts not yet painted over, found by the rows of the page they reach, so that a fill is
// checked against the texts near it, not against every text before it.
class OpenTexts {
public:
    static constexpr std::size_t kOpen = std::numeric_limits<std::size_t>::max();
    struct Placed {
        std::size_t slot = kOpen;  // the painted operation it must come before; all of them: kOpen
        QRectF area;
        const DrawText* text;
        const DrawOp* op;
    };

    explicit OpenTexts(const Page& page)
        : rows_(static_cast<std::size_t>(std::max(page.height, 0)) / kRowHeight + 1) {}

    void add(const DrawText& text, const DrawOp& op) {
        const QRectF area = textArea(text);
        const auto [first, last] = rowsOf(area);
        for (std::size_t row = first; row <= last; ++row) rows_[row].push_back(texts_.size());
        texts_.push_back({kOpen, area, &text, &op});
    }

    // The open texts the area paints over come before the painted operation numbered slot.
    void paintOver(const QRectF& area, std::size_t slot) {
        const auto [first, last] = rowsOf(area);
        for (std::size_t row = first; row <= last; ++row)
            for (const std::size_t index : rows_[row]) {
                Placed& placed = texts_[index];
                if (placed.slot == kOpen && area.intersects(placed.area)) placed.slot = slot;
            }
    }

    std::vector<Placed>& texts() { return texts_; }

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
    std::vector<Placed> texts_;
};

}  // namespace

// Fills, shapes and pictures keep their order, and a text stays between those it overlaps: after
// what it was painted over, before what was painted over it. Within those bounds each text goes
// as late as it may, so most of them meet after everything else, in reading order.
std::vector<const DrawOp*> readingOrder(const Page& page) {
    std::vector<const DrawOp*> painted;
    OpenTexts open(page);
    for (const DrawOp& op : page.ops) {
        if (const auto* text = std::get_if<DrawText>(&op)) {
            open.add(*text, op);
            continue;
        }
        open.paintOver(paintedArea(op), painted.size());
        painted.push_back(&op);
    }
    std::vector<OpenTexts::Placed>& texts = open.texts();
    for (OpenTexts::Placed& placed : texts) placed.slot = std::min(placed.slot, painted.size());
    std::stable_sort(texts.begin(), texts.end(), [](const OpenTexts::Placed& a, const OpenTexts::Placed& b) {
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
