#include "preview/PageView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "layout/TemplateUnits.h"
#include "render/PagePainter.h"

namespace bp {
namespace {

constexpr int kPageMargin = 12;   // screen pixels of desk around the sheet
constexpr int kWheelNotch = 120;  // one notch of a mouse wheel
const QColor kDeskColor(128, 128, 128);
const QColor kMarkColor(255, 230, 0, 90);
const QColor kCurrentMarkColor(255, 140, 0, 130);

// The sheet: the page at the view's scale, centred on a grey desk, with the found texts marked.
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
        painter.setClipRect(QRectF(0, 0, page->width, page->height));
        paintPage(painter, *page);
        paintMarks(painter);
    }

private:
    void paintMarks(QPainter& painter) {
        const std::vector<QRectF>& marks = view_.marks();
        for (std::size_t i = 0; i < marks.size(); ++i) {
            const bool current = int(i) == view_.currentMark();
            painter.fillRect(marks[i], current ? kCurrentMarkColor : kMarkColor);
        }
    }

    const PageView& view_;
};

}  // namespace

PageView::PageView(QWidget* parent) : QScrollArea(parent) {
    setWidget(new PageCanvas(*this));
    setAlignment(Qt::AlignCenter);
    setWidgetResizable(false);
    setFocusPolicy(Qt::StrongFocus);
    QPalette desk = viewport()->palette();
    desk.setColor(QPalette::Window, kDeskColor);
    viewport()->setPalette(desk);
    viewport()->setAutoFillBackground(true);
}

void PageView::showPage(const Page* page, Edge edge) {
    page_ = page;
    marks_.clear();
    currentMark_ = -1;
    wheelTurn_ = 0;
    relayout();
    verticalScrollBar()->setValue(edge == Edge::Top ? 0 : verticalScrollBar()->maximum());
}

void PageView::showPageKeepingPlace(const Page* page) {
    page_ = page;
    widget()->update();
}

void PageView::setZoom(Zoom zoom) {
    zoom_ = zoom;
    relayout();
    Q_EMIT zoomChanged();
}

void PageView::setZoomPercent(double percent) {
    percent_ = std::clamp(percent, double(kZoomSteps.front()), double(kZoomSteps.back()));
    setZoom(Zoom::Percent);
}

double PageView::physicalScale() const { return logicalDpiX() / double{kTemplateDpi}; }

double PageView::zoomPercent() const { return scale() / physicalScale() * 100.0; }

double PageView::scale() const {
    const int pageWidth = page_ != nullptr ? page_->width : kA4WidthPixels;
    const int pageHeight = page_ != nullptr ? page_->height : kA4HeightPixels;
    const QSize room = maximumViewportSize() - QSize(2 * kPageMargin, 2 * kPageMargin);
    switch (zoom_) {
    case Zoom::WholePage:
        return std::max(0.05, std::min(double(room.width()) / pageWidth, double(room.height()) / pageHeight));
    case Zoom::Actual: return physicalScale();
    case Zoom::PageWidth:
        // The page is taller than wide here, so the vertical scroll bar will show.
        return std::max(0.05, double(room.width() - verticalScrollBar()->sizeHint().width()) / pageWidth);
    case Zoom::Percent: return physicalScale() * percent_ / 100.0;
    }
    return 1.0;
}

void PageView::setMarks(std::vector<QRectF> boxes, int current) {
    marks_ = std::move(boxes);
    currentMark_ = current;
    scrollToCurrentMark();
    widget()->update();
}

void PageView::scrollToCurrentMark() {
    if (currentMark_ < 0 || currentMark_ >= int(marks_.size())) return;
    const QRectF box = marks_[currentMark_];
    const double s = scale();
    const QPointF centre = (box.center() * s) + QPointF(kPageMargin, kPageMargin);
    ensureVisible(qRound(centre.x()), qRound(centre.y()), qRound(box.width() * s / 2) + 40,
                  qRound(box.height() * s / 2) + 80);
}

void PageView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    relayout();
    if (zoom_ == Zoom::WholePage || zoom_ == Zoom::PageWidth) Q_EMIT zoomChanged();
}

bool PageView::atEdge(int delta) const {
    const QScrollBar* bar = verticalScrollBar();
    return delta > 0 ? bar->value() >= bar->maximum() : bar->value() <= bar->minimum();
}

void PageView::wheelEvent(QWheelEvent* event) {
    const int angle = event->angleDelta().y();
    if (angle == 0) return QScrollArea::wheelEvent(event);
    if (event->modifiers() & Qt::ControlModifier) {
        Q_EMIT zoomStepRequested(angle > 0 ? ZoomDirection::In : ZoomDirection::Out);
        event->accept();
        return;
    }
    const int delta = angle > 0 ? -1 : 1;  // turning the wheel towards you goes down
    if (!atEdge(delta)) {
        wheelTurn_ = 0;
        return QScrollArea::wheelEvent(event);
    }
    // Touchpads send many small turns: a page turns once per notch.
    wheelTurn_ += std::abs(angle);
    if (wheelTurn_ >= kWheelNotch) {
        wheelTurn_ = 0;
        Q_EMIT pageTurnRequested(delta);
    }
    event->accept();
}

void PageView::keyPressEvent(QKeyEvent* event) {
    int delta = 0;
    switch (event->key()) {
    case Qt::Key_Down: delta = atEdge(1) ? 1 : 0; break;
    case Qt::Key_Up: delta = atEdge(-1) ? -1 : 0; break;
    case Qt::Key_Right: delta = horizontalScrollBar()->maximum() == 0 ? 1 : 0; break;
    case Qt::Key_Left: delta = horizontalScrollBar()->maximum() == 0 ? -1 : 0; break;
    default: break;
    }
    if (delta == 0 || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QScrollArea::keyPressEvent(event);
    Q_EMIT pageTurnRequested(delta);
    event->accept();
}

void PageView::relayout() {
    const int pageWidth = page_ != nullptr ? page_->width : 0;
    const int pageHeight = page_ != nullptr ? page_->height : 0;
    const double s = scale();
    widget()->resize(qRound(pageWidth * s) + 2 * kPageMargin, qRound(pageHeight * s) + 2 * kPageMargin);
    widget()->update();
}

}  // namespace bp
