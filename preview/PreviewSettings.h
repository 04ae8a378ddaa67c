#pragma once
// What the preview window remembers between runs: the zoom (a fixed mode or a step) and
// whether the thumbnails panel is open. Kept with QSettings under "BillPrintOrvel/preview".
#include "preview/PageView.h"

namespace bp {

struct PreviewSettings {
    PageView::Zoom zoom = PageView::Zoom::WholePage;
    double zoomPercent = 100.0;  // for Zoom::Percent
    bool thumbnailsShown = false;

    static PreviewSettings load();
    void save() const;
};

}  // namespace bp
