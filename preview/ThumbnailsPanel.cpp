#include "preview/ThumbnailsPanel.h"

#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "layout/TemplateUnits.h"
#include "render/PagePainter.h"

namespace bp {
namespace {

constexpr int kThumbWidth = 120;
constexpr int kThumbHeight = kThumbWidth * kA4HeightPixels / kA4WidthPixels;
constexpr int kPanelWidth = kThumbWidth + 48;
constexpr int kDrawnFlag = Qt::UserRole + 1;

// The same picture selected or not: the selection shows as the frame around it, not as a tint.
QIcon untintedIcon(const QPixmap& picture) {
    QIcon icon;
    icon.addPixmap(picture, QIcon::Normal);
    icon.addPixmap(picture, QIcon::Selected);
    return icon;
}

const QIcon& blankThumb() {
    static const QIcon icon = [] {
        QPixmap blank(kThumbWidth, kThumbHeight);
        blank.fill(QColor(235, 235, 235));
        return untintedIcon(blank);
    }();
    return icon;
}

// Each thumbnail framed with its number, so the number reads as its own and not as the label of
// the picture below; the selected one has the stronger frame.
constexpr const char* kFrames =
    "QListView::item { border: 1px solid #a0a0a0; padding: 3px; }"
    "QListView::item:selected { border: 3px solid palette(highlight); padding: 1px;"
    " background: transparent; color: palette(text); }";

}  // namespace

ThumbnailsPanel::ThumbnailsPanel(const std::vector<Page>& pages, QWidget* parent)
    : QListWidget(parent), pages_(pages) {
    setObjectName(QStringLiteral("thumbnails"));
    setViewMode(QListView::IconMode);
    setFlow(QListView::TopToBottom);
    setWrapping(false);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setIconSize(QSize(kThumbWidth, kThumbHeight));
    setSpacing(6);
    setUniformItemSizes(true);
    setFixedWidth(kPanelWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QString::fromLatin1(kFrames));
    drawTimer_ = new QTimer(this);
    drawTimer_->setSingleShot(true);
    drawTimer_->setInterval(0);
    connect(drawTimer_, &QTimer::timeout, this, &ThumbnailsPanel::drawVisible);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ThumbnailsPanel::drawVisibleSoon);
    connect(this, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Q_EMIT pageClicked(row(item)); });
}

QImage ThumbnailsPanel::thumbnailOf(const Page& page, int width) {
    // The page fits the thumbnail's A4 box, whatever its shape: a page thin and tall (from a
    // pages file) costs no more than an A4 one.
    const int boxHeight = width * kA4HeightPixels / kA4WidthPixels;
    const double scale = std::min(double(width) / page.width, double(boxHeight) / page.height);
    QImage image(std::max(1, qRound(page.width * scale)), std::max(1, qRound(page.height * scale)),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    paintPage(painter, page);
    return image;
}

void ThumbnailsPanel::pagesAdded() {
    for (int i = count(); i < int(pages_.size()); ++i) {
        auto* item = new QListWidgetItem(blankThumb(), QString::number(i + 1), this);
        item->setTextAlignment(Qt::AlignHCenter);
    }
    drawVisibleSoon();
}

void ThumbnailsPanel::pagesReplaced() {
    clear();
    drawnRows_.clear();
    pagesAdded();
}

void ThumbnailsPanel::setCurrentPage(int index) {
    if (index < 0 || index >= count()) return;
    setCurrentRow(index);
    scrollToItem(item(index));
}

bool ThumbnailsPanel::isDrawn(int index) const {
    return index >= 0 && index < count() && item(index)->data(kDrawnFlag).toBool();
}

void ThumbnailsPanel::showEvent(QShowEvent* event) {
    QListWidget::showEvent(event);
    drawVisibleSoon();
}

void ThumbnailsPanel::resizeEvent(QResizeEvent* event) {
    QListWidget::resizeEvent(event);
    drawVisibleSoon();
}

void ThumbnailsPanel::drawVisibleSoon() {
    if (isVisible()) drawTimer_->start();
}

void ThumbnailsPanel::drawVisible() {
    const QRect view = viewport()->rect();
    const int shown = std::min(count(), int(pages_.size()));
    // Places run top to bottom: the first in view is found by halving, not by a walk from the top.
    int first = 0;
    for (int last = shown; first < last;) {
        const int middle = (first + last) / 2;
        if (visualItemRect(item(middle)).bottom() < view.top()) {
            first = middle + 1;
        } else {
            last = middle;
        }
    }
    int lastShown = first;
    for (int i = first; i < shown; ++i) {
        QListWidgetItem* thumb = item(i);
        const QRect place = visualItemRect(thumb);
        if (place.top() > view.bottom()) break;
        lastShown = i;
        if (thumb->data(kDrawnFlag).toBool() || !place.intersects(view)) continue;
        thumb->setIcon(untintedIcon(QPixmap::fromImage(thumbnailOf(pages_[i], kThumbWidth))));
        thumb->setData(kDrawnFlag, true);
        drawnRows_.push_back(i);
    }
    dropOldest(first, lastShown);
}

void ThumbnailsPanel::dropOldest(int firstShown, int lastShown) {
    // At most one pass: the thumbnails in view are far fewer than the limit.
    for (std::size_t tries = drawnRows_.size(); int(drawnRows_.size()) > kMaxDrawnThumbnails && tries > 0;
         --tries) {
        const int row = drawnRows_.front();
        drawnRows_.pop_front();
        if (row >= firstShown && row <= lastShown) {
            drawnRows_.push_back(row);
            continue;
        }
        item(row)->setIcon(blankThumb());
        item(row)->setData(kDrawnFlag, false);
    }
}

}  // namespace bp
