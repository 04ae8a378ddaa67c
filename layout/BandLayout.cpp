/*
 * Appends the draw operations of one placed band to the caller's list, which is in painting order.
 * layOutBand adds the background and passes each element to layOutElement, which places it
 * relative to the band and handles it by kind. Texts go on to layOutText, which fetches the
 * string, lays it out and emits one operation per visible line.
 */
#include "layout/BandLayout.h"

#include <string>

#include "layout/MemoryTable.h"
#include "text/LabelLayout.h"

namespace bp {

namespace {

bool hasArea(const QRectF& rect) { return rect.width() > 0 && rect.height() > 0; }

// Only spaces: nothing of it would show, so the line needs no operation.
bool isBlankText(const GlyphRun& run) { return run.gbk().find_first_not_of(' ') == std::string::npos; }

std::string dataTextValue(const Element& element, const BandPlacement& at) {
    if (at.blankData || element.dataField.empty()) return {};
    // The element does not keep its table alive: a table that is gone or closed gives an empty
    // text.
    const std::shared_ptr<MemoryTable> table = element.dataSet.lock();
    if (!table || !table->isOpen()) return {};
    return table->fieldValue(element.dataField);
}

std::string elementText(const Element& element, const BandPlacement& at) {
    switch (element.kind) {
    case ElementKind::DBText: return dataTextValue(element, at);
    case ElementKind::SysData: return std::to_string(at.pageNumber);
    default: return element.caption;
    }
}

void layOutText(const Element& element, const QRectF& box, const BandPlacement& at,
                std::vector<DrawOp>& ops) {
    const std::string text = elementText(element, at);
    const LabelStyle style{element.font, element.alignment, element.autoSize, element.wordWrap};
    LabelLayoutResult layout =
        layoutLabel(text, LabelBox{box.left(), box.top(), box.width(), box.height()}, style);
    // The layout may return another box than the one given, so background and clip follow the
    // returned one.
    const QRectF laidOut(layout.box.left, layout.box.top, layout.box.width, layout.box.height);
    const QRectF clip = laidOut.intersected(at.pageArea);
    if (!hasArea(clip)) return;
    if (!element.transparent) ops.emplace_back(FillRect{clip, element.color});
    // A copy, because the element belongs to the template and is laid out again for other
    // placements.
    ContentTag tag = element.tag;
    tag.placement = at.placement;
    for (LabelLine& line : layout.lines) {
        if (isBlankText(line.run)) continue;
        ops.emplace_back(DrawText{std::move(line.run), line.x, line.y, clip, element.font, tag});
    }
}

void layOutElement(const Element& element, const BandPlacement& at, std::vector<DrawOp>& ops) {
    const QRectF box(at.left + element.left, at.top + element.top, element.width, element.height);
    // An auto-sized text may start with no width, since the layout supplies it: width 0 passes for
    // such a label but not for a shape or an image. A height of 0 drops any element.
    const bool sizedByText =
        element.autoSize && element.kind != ElementKind::Shape && element.kind != ElementKind::Image;
    if (box.height() <= 0 || (box.width() <= 0 && !sizedByText)) return;
    switch (element.kind) {
    case ElementKind::Label:
    case ElementKind::DBText:
    case ElementKind::SysData: layOutText(element, box, at, ops); break;
    case ElementKind::Shape:
        if (hasArea(box.intersected(at.pageArea))) ops.emplace_back(DrawShape{box});
        break;
    case ElementKind::Image: {
        const QRectF clip = box.intersected(at.pageArea);
        if (!element.picture.isNull() && hasArea(clip)) {
            ops.emplace_back(DrawImage{element.picture, box.topLeft(), clip});
        }
        break;
    }
    }
}

}  // namespace

// The band's height bounds its background but not its elements: one that reaches below the band is
// still drawn, up to the edge of the page area.
void layOutBand(const Band& band, const BandPlacement& at, std::vector<DrawOp>& ops) {
    const QRectF rect = QRectF(at.left, at.top, at.width, band.height).intersected(at.pageArea);
    if (hasArea(rect)) ops.emplace_back(FillRect{rect, band.color});
    for (const Element& element : band.elements) layOutElement(element, at, ops);
}

}  // namespace bp
