#pragma once
// The preview's side panel of small pages. A thumbnail is drawn only when its place scrolls into
// view, so a 742-page statement costs nothing until the panel is looked at. A click goes to the
// page.
#include <QListWidget>
#include <vector>

#include "layout/Page.h"

class QTimer;

namespace bp {

class ThumbnailsPanel : public QListWidget {
    Q_OBJECT
public:
    // The pages must outlive the panel; the panel is told when they change.
    ThumbnailsPanel(const std::vector<Page>& pages, QWidget* parent = nullptr);

    // The pages vector has grown to `count` pages, or (reset) was replaced.
    void pagesAdded();
    void pagesReplaced();
    void setCurrentPage(int index);
    int drawnCount() const { return drawn_; }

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

    const std::vector<Page>& pages_;
    QTimer* drawTimer_ = nullptr;
    int drawn_ = 0;
};

}  // namespace bp
