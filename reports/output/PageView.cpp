/*
 * Scales a page to the window and paints it on a child canvas inside the scroll area. Showing a
 * page, changing the zoom and resizing all end in relayout, which sizes the canvas from scale().
 * The canvas keeps no page or scale of its own but asks the view for both at each paint, so its
 * size and its picture agree. The page is only borrowed: showPage must be called again when its
 * address changes.
 */
#include "reports/output/PageView.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "reports/output/PagePainter.h"

namespace bp {
namespace {

constexpr int kPageMargin = 12;  // screen pixels of desk around the sheet
constexpr double kTemplateDpi = 96.0;
const QColor kDeskColor(128, 128, 128);

// The sheet: the page at the view's scale, centred on a grey desk.
class PageCanvas : public QWidget {
public:
    explicit PageCanvas(const PageView& view) : view_(view) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), kDeskColor);
        const Page* page = view_.page();
        if (page == nullptr) return;
        const double scale = view_.scale();
        const QPointF origin(kPageMargin, kPageMargin);
        painter.fillRect(QRectF(origin, QSizeF(page->width * scale, page->height * scale)), Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(origin);
        painter.scale(scale, scale);
        // Set after the transform, so the clip is in template pixels; drawing that reaches past
        // the sheet does not land on the desk.
        painter.setClipRect(QRectF(0, 0, page->width, page->height));
        paintPage(painter, *page);
    }

private:
    const PageView& view_;
};

}  // namespace

PageView::PageView(QWidget* parent) : QScrollArea(parent) {
    setWidget(new PageCanvas(*this));
    setAlignment(Qt::AlignCenter);
    // The canvas must keep the size relayout gives it; a resizable widget would be stretched to
    // the viewport.
    setWidgetResizable(false);
    QPalette desk = viewport()->palette();
    desk.setColor(QPalette::Window, kDeskColor);
    viewport()->setPalette(desk);
    viewport()->setAutoFillBackground(true);
}

void PageView::showPage(const Page* page) {
    page_ = page;
    relayout();
}

void PageView::setZoom(Zoom zoom) {
    zoom_ = zoom;
    relayout();
}

double PageView::scale() const {
    const int pageWidth = page_ != nullptr ? page_->width : 794;
    const int pageHeight = page_ != nullptr ? page_->height : 1123;
    // The maximum viewport size does not depend on which scroll bars show, so a bar coming or
    // going leaves the scale alone. A 1000 x 1147 viewport leaves 976 x 1123, and a 794 x 1123
    // page shown whole gets min(1.23, 1.0) = 1.0.
    const QSize room = maximumViewportSize() - QSize(2 * kPageMargin, 2 * kPageMargin);
    switch (zoom_) {
    case Zoom::WholePage:
        // In a tiny window the room can be zero or negative; the floor keeps the scale positive.
        return std::max(0.05, std::min(double(room.width()) / pageWidth,
                                       double(room.height()) / pageHeight));
    case Zoom::Actual:
        return logicalDpiX() / kTemplateDpi;
    case Zoom::PageWidth:
        // The page is taller than wide here, so the vertical scroll bar will show.
        return std::max(0.05, double(room.width() - verticalScrollBar()->sizeHint().width()) /
                                  pageWidth);
    }
    return 1.0;
}

void PageView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    relayout();
}

void PageView::relayout() {
    const int pageWidth = page_ != nullptr ? page_->width : 0;
    const int pageHeight = page_ != nullptr ? page_->height : 0;
    const double s = scale();
    // The margins do not scale: 794 x 1123 at 0.5 gives a canvas of 421 x 586.
    widget()->resize(qRound(pageWidth * s) + 2 * kPageMargin, qRound(pageHeight * s) + 2 * kPageMargin);
    // Needed when the next page has the same size, as the resize then repaints nothing.
    widget()->update();
}

}  // namespace bp
