/*
 * Adds proof marks to a template as ordinary elements: four thin shapes around each element's box
 * and a small label with its name. They go at the end of the band's own element list, so the
 * template itself is changed, and a second call would mark the marks too.
 */
#include "layout/ProofOutlines.h"

#include <QString>
#include <algorithm>
#include <array>
#include <string>

namespace bp {

namespace {

constexpr int kLine = 1;           // outline thickness, template pixels
constexpr int kNameHeight = 7;     // character height of the names
constexpr int kNameBoxHeight = 8;  // the name label's box
constexpr int kNameMinWidth = 60;  // a name fits even over a narrow element

Element outlineSide(const Element& element, int side, int left, int top, int width, int height) {
    Element shape;
    shape.name = element.name + ":outline" + std::to_string(side);
    shape.kind = ElementKind::Shape;
    shape.left = left;
    shape.top = top;
    shape.width = width;
    shape.height = height;
    return shape;
}

Element nameLabel(const Element& element) {
    Element label;
    label.name = element.name + ":name";
    label.kind = ElementKind::Label;
    label.left = element.left + kLine;
    label.top = element.top + kLine;
    // An element 20 wide still gets a 60 wide label, which may run past its right edge.
    label.width = std::max(element.width, kNameMinWidth);
    label.height = kNameBoxHeight;
    label.caption = element.name;  // names are ASCII, the same bytes in GBK
    label.wordWrap = false;
    label.transparent = true;
    label.font = ReportFont{QStringLiteral("Arial"), kNameHeight};
    return label;
}

}  // namespace

void outlineElements(ReportTemplate& report) {
    for (Band& band : report.bands) {
        // Counted before anything is appended, so the loop stops short of the new marks instead of
        // outlining them in turn without end.
        const std::size_t own = band.elements.size();
        for (std::size_t i = 0; i < own; ++i) {
            // A copy, because the appends below can reallocate the vector and leave a reference
            // dangling.
            const Element element = band.elements[i];
            if (element.width <= 0 || element.height <= 0) continue;
            // The side lies inside the box: left 10 and width 50 put it at 59, the last pixel
            // column covered.
            const int right = element.left + element.width - kLine;
            const int bottom = element.top + element.height - kLine;
            const std::array<Element, 4> sides{
                outlineSide(element, 1, element.left, element.top, element.width, kLine),
                outlineSide(element, 2, element.left, bottom, element.width, kLine),
                outlineSide(element, 3, element.left, element.top, kLine, element.height),
                outlineSide(element, 4, right, element.top, kLine, element.height),
            };
            band.elements.insert(band.elements.end(), sides.begin(), sides.end());
            band.elements.push_back(nameLabel(element));
        }
    }
}

}  // namespace bp
