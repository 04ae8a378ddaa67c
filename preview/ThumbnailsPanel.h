#pragma once
// The preview's side panel of small pages. A thumbnail is drawn only when its place scrolls into
// view, so a 742-page statement costs nothing until the panel is looked at, and at most
// kMaxDrawnThumbnails are kept: those drawn longest ago, out of view, are dropped first, so a
// panel scrolled through 20,000 pages holds no more than one scrolled through a few hundred.
// Each thumbnail has a frame around its picture and its number. A click goes to the page.
#include <QListWidget>
#include <deque>
#include <vector>

#include "layout/Page.h"

class QTimer;

namespace bp {

class ThumbnailsPanel : public QListWidget {
    Q_OBJECT
public:
    // The pages must outlive the panel; the panel is told when they change.
    ThumbnailsPanel(const std::vector<Page>& pages, QWidget* parent = nullptr);

    // Some 20 MB of A4 thumbnails; a screen shows fewer than 20.
    static constexpr int kMaxDrawnThumbnails = 256;

    // The pages vector has grown to `count` pages, or (reset) was replaced.
    void pagesAdded();
    void pagesReplaced();
    void setCurrentPage(int index);
    // Thumbnails drawn and kept now.
    int drawnCount() const { return int(drawnRows_.size()); }
    bool isDrawn(int index) const;

    // The page drawn within a box `width` wide and of A4's shape.
    static QImage thumbnailOf(const Page& page, int width);

Q_SIGNALS:
    void pageClicked(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void drawVisibleSoon();
    void drawVisible();
    void dropOldest(int firstShown, int lastShown);

    const std::vector<Page>& pages_;
    QTimer* drawTimer_ = nullptr;
    std::deque<int> drawnRows_;  // in the order they were drawn
};

}  // namespace bp
