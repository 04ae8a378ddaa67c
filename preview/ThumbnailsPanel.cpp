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

QIcon blankThumb() {
    QPixmap blank(kThumbWidth, kThumbHeight);
    blank.fill(QColor(235, 235, 235));
    return untintedIcon(blank);
}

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
    static const QIcon blank = blankThumb();
    for (int i = count(); i < int(pages_.size()); ++i) {
        auto* item = new QListWidgetItem(blank, QString::number(i + 1), this);
        item->setTextAlignment(Qt::AlignHCenter);
    }
    drawVisibleSoon();
}

void ThumbnailsPanel::pagesReplaced() {
    clear();
    drawn_ = 0;
    pagesAdded();
}

void ThumbnailsPanel::setCurrentPage(int index) {
    if (index < 0 || index >= count()) return;
    setCurrentRow(index);
    scrollToItem(item(index));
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
    for (int i = 0; i < count() && i < int(pages_.size()); ++i) {
        QListWidgetItem* thumb = item(i);
        if (thumb->data(kDrawnFlag).toBool() || !visualItemRect(thumb).intersects(view)) continue;
        thumb->setIcon(untintedIcon(QPixmap::fromImage(thumbnailOf(pages_[i], kThumbWidth))));
        thumb->setData(kDrawnFlag, true);
        ++drawn_;
    }
}

}  // namespace bp
