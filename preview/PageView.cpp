#include "preview/PageView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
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
const QColor kSelectionColor(0, 110, 220, 80);
constexpr int kDragDistance = 3;  // screen pixels a press moves before it chooses text

}  // namespace

// The sheets: the shown page, or in continuous view those in the exposed part, at the view's
// scale on a grey desk, with the found texts and the chosen text marked.
class PageCanvas : public QWidget {
public:
    explicit PageCanvas(const PageView& view) : view_(view) { setCursor(Qt::IBeamCursor); }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(rect(), kDeskColor);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!view_.isContinuous()) {
            if (view_.page() != nullptr) paintSheet(painter, *view_.page(), 0);
            return;
        }
        const std::vector<Page>& pages = *view_.pages_;
        const int laid = std::min(view_.layout_.count(), int(pages.size()));
        const QRect exposed = event->rect();
        for (int i = std::max(0, view_.layout_.pageAt(exposed.top())); i < laid; ++i) {
            if (view_.layout_.pageRect(i).top() > exposed.bottom()) break;
            paintSheet(painter, pages[std::size_t(i)], i);
        }
    }

private:
    void paintSheet(QPainter& painter, const Page& page, int index) {
        const double scale = view_.scale();
        const QRectF sheet = view_.pageRectOnCanvas(index);
        painter.save();
        painter.fillRect(sheet, Qt::white);
        painter.translate(sheet.topLeft());
        painter.scale(scale, scale);
        painter.setClipRect(QRectF(0, 0, page.width, page.height));
        paintPage(painter, page);
        if (index == view_.shownIndex()) paintMarks(painter);
        if (index == view_.selectionPage_) {
            for (const TextSelection::Run& run : view_.selection().runs())
                painter.fillRect(run.box, kSelectionColor);
        }
        painter.restore();
    }

    void paintMarks(QPainter& painter) {
        const std::vector<QRectF>& marks = view_.marks();
        for (std::size_t i = 0; i < marks.size(); ++i) {
            const bool current = int(i) == view_.currentMark();
            painter.fillRect(marks[i], current ? kCurrentMarkColor : kMarkColor);
        }
    }

    const PageView& view_;
};

PageView::PageView(QWidget* parent) : QScrollArea(parent) {
    setWidget(new PageCanvas(*this));
    setAlignment(Qt::AlignCenter);
    setWidgetResizable(false);
    setFocusPolicy(Qt::StrongFocus);
    QPalette desk = viewport()->palette();
    desk.setColor(QPalette::Window, kDeskColor);
    viewport()->setPalette(desk);
    viewport()->setAutoFillBackground(true);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &PageView::followScroll);
}

void PageView::showPage(const Page* page, Edge edge) {
    page_ = page;
    marks_.clear();
    currentMark_ = -1;
    wheelTurn_ = 0;
    selection_.clear();
    selectionPage_ = -1;
    relayout();
    scrollToShown(edge);
}

void PageView::showPageKeepingPlace(const Page* page) {
    page_ = page;
    if (isContinuous()) {
        relayout();
    } else {
        widget()->update();
    }
}

void PageView::setContinuous(const std::vector<Page>* pages) {
    pages_ = pages;
    selection_.clear();
    selectionPage_ = -1;
    relayout();
    scrollToShown(Edge::Top);
}

int PageView::shownIndex() const {
    if (!isContinuous()) return 0;
    if (page_ == nullptr || pages_->empty()) return -1;
    const std::ptrdiff_t index = page_ - pages_->data();
    return index >= 0 && index < std::ptrdiff_t(pages_->size()) ? int(index) : -1;
}

QRectF PageView::pageRectOnCanvas(int index) const {
    if (isContinuous()) return index >= 0 && index < layout_.count() ? layout_.pageRect(index) : QRectF();
    if (page_ == nullptr) return {};
    const double s = scale();
    return {QPointF(kPageMargin, kPageMargin), QSizeF(page_->width * s, page_->height * s)};
}

QPoint PageView::viewportPointOf(QPointF pagePoint) const {
    const QRectF sheet = pageRectOnCanvas(shownIndex());
    return widget()->mapTo(viewport(), (sheet.topLeft() + pagePoint * scale()).toPoint());
}

void PageView::scrollToShown(Edge edge) {
    QScrollBar* bar = verticalScrollBar();
    placing_ = true;
    if (!isContinuous()) {
        bar->setValue(edge == Edge::Top ? 0 : bar->maximum());
    } else if (const QRectF sheet = pageRectOnCanvas(shownIndex()); !sheet.isEmpty()) {
        bar->setValue(edge == Edge::Top ? qRound(sheet.top()) - kPageMargin
                                        : qRound(sheet.bottom()) + kPageMargin - viewport()->height());
    }
    placing_ = false;
}

void PageView::followScroll() {
    if (!isContinuous() || placing_) return;
    const QPoint upper = widget()->mapFrom(viewport(), QPoint(0, viewport()->height() / 4));
    const int index = layout_.pageAt(upper.y());
    if (index < 0 || index >= int(pages_->size()) || index == shownIndex()) return;
    page_ = &(*pages_)[std::size_t(index)];
    following_ = true;
    Q_EMIT pageScrolledTo(index);
    following_ = false;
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
    // Continuous, every page shows at one scale: the one that fits the largest.
    const bool fitLargest = isContinuous() || page_ == nullptr;
    const int pageWidth = fitLargest ? largestPage_.width() : page_->width;
    const int pageHeight = fitLargest ? largestPage_.height() : page_->height;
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
    if (following_ || currentMark_ < 0 || currentMark_ >= int(marks_.size())) return;
    const QRectF box = marks_[currentMark_];
    const double s = scale();
    const QPointF centre = (box.center() * s) + pageRectOnCanvas(shownIndex()).topLeft();
    placing_ = true;
    ensureVisible(qRound(centre.x()), qRound(centre.y()), qRound(box.width() * s / 2) + 40,
                  qRound(box.height() * s / 2) + 80);
    placing_ = false;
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
    if (!atEdge(delta) || isContinuous()) {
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
    case Qt::Key_Down: delta = atEdge(1) && !isContinuous() ? 1 : 0; break;
    case Qt::Key_Up: delta = atEdge(-1) && !isContinuous() ? -1 : 0; break;
    case Qt::Key_Right: delta = horizontalScrollBar()->maximum() == 0 ? 1 : 0; break;
    case Qt::Key_Left: delta = horizontalScrollBar()->maximum() == 0 ? -1 : 0; break;
    default: break;
    }
    if (delta == 0 || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QScrollArea::keyPressEvent(event);
    Q_EMIT pageTurnRequested(delta);
    event->accept();
}

void PageView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QScrollArea::mousePressEvent(event);
    const QPoint onCanvas = widget()->mapFrom(viewport(), event->position().toPoint());
    const int index = isContinuous() ? layout_.pageAt(onCanvas.y()) : (page_ != nullptr ? 0 : -1);
    const bool hadSelection = !selection_.isEmpty();
    selection_.clear();
    selectionPage_ = index;
    dragging_ = index >= 0;
    if (dragging_) dragStart_ = (onCanvas - pageRectOnCanvas(index).topLeft()) / scale();
    if (hadSelection) {
        widget()->update();
        Q_EMIT selectionChanged();
    }
    event->accept();
}

void PageView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return QScrollArea::mouseMoveEvent(event);
    chooseTo(event->position().toPoint());
    event->accept();
}

void PageView::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton) return QScrollArea::mouseReleaseEvent(event);
    chooseTo(event->position().toPoint());
    dragging_ = false;
    // As elsewhere on the desktop, chosen text can be pasted with the middle button.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!selection_.isEmpty() && clipboard->supportsSelection())
        clipboard->setText(selection_.text(), QClipboard::Selection);
    event->accept();
}

void PageView::chooseTo(QPoint viewportPoint) {
    const QRectF sheet = pageRectOnCanvas(selectionPage_);
    const QPointF onCanvas = widget()->mapFrom(viewport(), viewportPoint);
    const QPointF end = (onCanvas - sheet.topLeft()) / scale();
    const bool moved = (end - dragStart_).manhattanLength() * scale() >= kDragDistance;
    const bool onPage = !isContinuous() || selectionPage_ < int(pages_->size());
    const Page* page = !onPage ? nullptr : isContinuous() ? &(*pages_)[std::size_t(selectionPage_)] : page_;
    if (moved && page != nullptr) {
        selection_.select(*page, QRectF(dragStart_, end));
    } else {
        selection_.clear();
    }
    widget()->update();
    Q_EMIT selectionChanged();
}

void PageView::copySelection() const {
    if (selection_.isEmpty()) return;
    QGuiApplication::clipboard()->setText(selection_.text());
}

void PageView::relayout() {
    if (isContinuous()) {
        // The place within the shown page stays where it is on screen.
        const int shown = shownIndex();
        const QRectF before = pageRectOnCanvas(shown);
        const double into =
            before.isEmpty() ? 0.0 : (verticalScrollBar()->value() - before.top()) / before.height();
        largestPage_ = ContinuousLayout::largestPage(*pages_);
        layout_.lay(*pages_, scale(), kPageMargin);
        placing_ = true;
        widget()->resize(layout_.canvasSize());
        const QRectF after = pageRectOnCanvas(shown);
        if (!after.isEmpty()) verticalScrollBar()->setValue(qRound(after.top() + into * after.height()));
        placing_ = false;
    } else {
        const double s = scale();
        const int pageWidth = page_ != nullptr ? page_->width : 0;
        const int pageHeight = page_ != nullptr ? page_->height : 0;
        widget()->resize(qRound(pageWidth * s) + 2 * kPageMargin, qRound(pageHeight * s) + 2 * kPageMargin);
    }
    widget()->update();
}

}  // namespace bp
