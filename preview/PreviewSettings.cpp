#include "preview/PreviewSettings.h"

#include <QSettings>

namespace bp {
namespace {

const QString kZoom = QStringLiteral("zoom");
const QString kZoomPercent = QStringLiteral("zoomPercent");
const QString kThumbnails = QStringLiteral("thumbnails");

const char* zoomName(PageView::Zoom zoom) {
    switch (zoom) {
    case PageView::Zoom::WholePage: return "wholePage";
    case PageView::Zoom::Actual: return "actual";
    case PageView::Zoom::PageWidth: return "pageWidth";
    case PageView::Zoom::Percent: return "percent";
    }
    return "wholePage";
}

PageView::Zoom zoomNamed(const QString& name) {
    for (PageView::Zoom zoom : {PageView::Zoom::Actual, PageView::Zoom::PageWidth, PageView::Zoom::Percent}) {
        if (name == QLatin1String(zoomName(zoom))) return zoom;
    }
    return PageView::Zoom::WholePage;  // also for anything unknown
}

}  // namespace

PreviewSettings PreviewSettings::load() {
    const QSettings settings(QStringLiteral("BillPrintOrvel"), QStringLiteral("preview"));
    PreviewSettings loaded;
    loaded.zoom = zoomNamed(settings.value(kZoom).toString());
    loaded.zoomPercent = settings.value(kZoomPercent, 100.0).toDouble();
    loaded.thumbnailsShown = settings.value(kThumbnails, false).toBool();
    return loaded;
}

void PreviewSettings::save() const {
    QSettings settings(QStringLiteral("BillPrintOrvel"), QStringLiteral("preview"));
    settings.setValue(kZoom, QString::fromLatin1(zoomName(zoom)));
    settings.setValue(kZoomPercent, zoomPercent);
    settings.setValue(kThumbnails, thumbnailsShown);
}

}  // namespace bp
