#pragma once
// One element laid out alone in a band at (0, 100) on a 794 x 1123 page, for the band layout
// tests and for the pixel tests of what it paints.
#include <QRectF>
#include <string>
#include <vector>

#include "layout/BandLayout.h"
#include "layout/Page.h"
#include "layout/ReportTemplate.h"

namespace bp::test {

inline const ReportFont kSong{QStringLiteral("新宋体"), 12};
inline const QRectF kPage(0, 0, 794, 1123);
inline constexpr double kBandTop = 100;

inline Element label(const std::string& caption, int left, int top, int width, int height) {
    Element element;
    element.name = "QRLabel1";
    element.caption = caption;
    element.left = left;
    element.top = top;
    element.width = width;
    element.height = height;
    element.font = kSong;
    return element;
}

inline std::vector<DrawOp> layOut(const Element& element, int pageNumber = 1, bool blankData = false) {
    Band band;
    band.name = "QRBand1";
    band.height = 0;  // no background of its own, so only the element's operations remain
    band.elements.push_back(element);
    std::vector<DrawOp> ops;
    layOutBand(band, BandPlacement{0, kBandTop, 794, kPage, pageNumber, blankData}, ops);
    return ops;
}

}  // namespace bp::test
