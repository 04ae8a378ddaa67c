#include "pdf/ReadingOrder.h"

#include <algorithm>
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

// A text's place among the fills, shapes and pictures: before painted[slot], where slot lies
// from `earliest` (after the last one painted before it that it overlaps) to `latest` (the first
// one painted after it that overlaps it; none: their count).
struct TextBounds {
    const DrawOp* op;
    const DrawText* text;
    std::size_t earliest = 0;
    std::size_t latest = 0;
    std::size_t slot = 0;
};

// A rectangle by its edges, as QRectF::intersects takes it: a flat one meets nothing, and two
// that only touch do not meet.
struct Box {
    double left, right, top, bottom;
    bool flat;
};

Box boxOf(const QRectF& rect) {
    Box box{rect.x(), rect.x(), rect.y(), rect.y(), false};
    (rect.width() < 0 ? box.left : box.right) += rect.width();
    (rect.height() < 0 ? box.top : box.bottom) += rect.height();
    box.flat = box.left == box.right || box.top == box.bottom;
    return box;
}

bool meet(const Box& a, const Box& b) {
    return !a.flat && !b.flat && !(a.left >= b.right || b.left >= a.right) &&
           !(a.top >= b.bottom || b.top >= a.bottom);
}

// The fills, shapes and pictures of a page listed by the rows of the page they reach, each row in
// painting order, so that a text is checked against the areas near it, not every one.
class PaintedRows {
public:
    PaintedRows(const Page& page, std::vector<Box> areas)
        : rowCount_(static_cast<std::size_t>(std::max(page.height, 0)) / kRowHeight + 1),
          areas_(std::move(areas)),
          starts_(rowCount_ + 1, 0) {
        for (const Box& area : areas_) {
            const auto [first, last] = rowsOf(area);
            for (std::size_t row = first; row <= last; ++row) ++starts_[row + 1];
        }
        for (std::size_t row = 0; row < rowCount_; ++row) starts_[row + 1] += starts_[row];
        ids_.resize(starts_.back());
        std::vector<std::size_t> next(starts_.begin(), starts_.end() - 1);
        for (std::size_t id = 0; id < areas_.size(); ++id) {
            const auto [first, last] = rowsOf(areas_[id]);
            for (std::size_t row = first; row <= last; ++row) ids_[next[row]++] = id;
        }
    }

    // The text's bounds among the areas, painted `before` of them before it: the nearest area it
    // meets on either side, looked for outward from there, row by row.
    void bound(TextBounds& text, const Box& box, std::size_t before) const {
        text.earliest = 0;
        text.latest = areas_.size();
        const auto [first, last] = rowsOf(box);
        for (std::size_t row = first; row <= last; ++row) {
            const std::size_t* begin = ids_.data() + starts_[row];
            const std::size_t* end = ids_.data() + starts_[row + 1];
            const std::size_t* split = std::lower_bound(begin, end, before);
            for (const std::size_t* id = split; id != begin && id[-1] + 1 > text.earliest; --id) {
                if (!meet(areas_[id[-1]], box)) continue;
                text.earliest = id[-1] + 1;
                break;
            }
            for (const std::size_t* id = split; id != end && *id < text.latest; ++id) {
                if (!meet(areas_[*id], box)) continue;
                text.latest = *id;
                break;
            }
        }
    }

private:
    static constexpr std::size_t kRowHeight = 16;  // template pixels

    std::pair<std::size_t, std::size_t> rowsOf(const Box& box) const {
        const auto row = [&](double y) -> std::size_t {
            if (!(y > 0)) return 0;  // above the page, or no number at all
            const double last = static_cast<double>(rowCount_ - 1);
            return static_cast<std::size_t>(std::min(y / static_cast<double>(kRowHeight), last));
        };
        return {row(box.top), row(box.bottom)};
    }

    std::size_t rowCount_;
    std::vector<Box> areas_;
    std::vector<std::size_t> starts_;  // row r lists ids_[starts_[r]] up to ids_[starts_[r + 1]]
    std::vector<std::size_t> ids_;
};

struct Bounded {
    std::vector<const DrawOp*> painted;
    std::vector<TextBounds> texts;
};

Bounded boundsOf(const Page& page) {
    Bounded out;
    std::vector<Box> paintedAreas, textAreas;
    std::vector<std::size_t> paintedBefore;
    for (const DrawOp& op : page.ops) {
        if (const auto* text = std::get_if<DrawText>(&op)) {
            out.texts.push_back({&op, text});
            textAreas.push_back(boxOf(textArea(*text)));
            paintedBefore.push_back(out.painted.size());
            continue;
        }
        paintedAreas.push_back(boxOf(paintedArea(op)));
        out.painted.push_back(&op);
    }
    const PaintedRows rows(page, std::move(paintedAreas));
    for (std::size_t i = 0; i < out.texts.size(); ++i)
        rows.bound(out.texts[i], textAreas[i], paintedBefore[i]);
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
