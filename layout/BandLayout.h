#pragma once
// Turns a band placed on a page into draw operations: the band's background, then each element
// in template order (a later element paints over an earlier one). Everything is clipped to the
// page area; an element without area draws nothing.
#include <QRectF>
#include <vector>

#include "layout/Page.h"
#include "layout/ReportTemplate.h"

namespace bp {

struct BandPlacement {
    double left = 0, top = 0, width = 0;  // the band's rectangle on the page, height from the band
    QRectF pageArea;
    int pageNumber = 1;
    bool blankData = false;  // a sub-detail printed without a row: its data texts print empty
    int placement = 0;       // counts the bands printed in the run: a row of a table is one
};

void layOutBand(const Band& band, const BandPlacement& at, std::vector<DrawOp>& ops);

}  // namespace bp
