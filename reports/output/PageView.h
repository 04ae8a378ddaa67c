#pragma once
// Shows one page of the page model in a scrollable area, at one of the preview's zooms:
// the whole page in the window, 100 % (its physical size on the screen), or the page's width.
#include <QScrollArea>

#include "reports/engine/Page.h"

namespace bp {

class PageView : public QScrollArea {
    Q_OBJECT
public:
    enum class Zoom { WholePage, Actual, PageWidth };

    explicit PageView(QWidget* parent = nullptr);

    // The page must outlive its showing; nullptr shows none.
    void showPage(const Page* page);
    const Page* page() const { return page_; }

    void setZoom(Zoom zoom);
    Zoom zoom() const { return zoom_; }
    // Screen pixels per template pixel at the current zoom and size.
    double scale() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    const Page* page_ = nullptr;
    Zoom zoom_ = Zoom::WholePage;
};

}  // namespace bp
