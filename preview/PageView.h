#pragma once
// Shows one page of the page model in a scrollable area, at one of the preview's zooms: the
// whole page in the window, 100 % (its physical size on the screen), the page's width, or a
// zoom step. Found texts are marked on the page, the current one more strongly.
//
// Scrolling past the top or bottom of the page (wheel, arrow keys) asks for the next or
// previous page; with the whole page in view every wheel turn and arrow key does. Ctrl with the
// wheel asks for a zoom step.
//
// Continuous, every page shows one under another and the view scrolls through them; the page
// under the upper part of the view becomes the shown page. Dragging the left button over a page
// chooses its text (TextSelection), drawn highlighted.
#include <QScrollArea>
#include <vector>

#include "layout/Page.h"
#include "preview/ContinuousLayout.h"
#include "preview/TextSelection.h"
#include "preview/ZoomSteps.h"

namespace bp {

class PageCanvas;

class PageView : public QScrollArea {
    Q_OBJECT
public:
    enum class Zoom { WholePage, Actual, PageWidth, Percent };
    // Where a newly shown page opens: at its top, or at its bottom (going back past a top).
    enum class Edge { Top, Bottom };

    explicit PageView(QWidget* parent = nullptr);

    // The page must outlive its showing; nullptr shows none.
    void showPage(const Page* page, Edge edge = Edge::Top);
    // The page shown has moved in memory: shown again as it was, scroll place and marks kept.
    void showPageKeepingPlace(const Page* page);
    const Page* page() const { return page_; }

    // Every page of pages one under another (nullptr: one page at a time). The list must outlive
    // its showing; pages added to it show at the next showPage or showPageKeepingPlace.
    void setContinuous(const std::vector<Page>* pages);
    bool isContinuous() const { return pages_ != nullptr; }

    const TextSelection& selection() const { return selection_; }
    // The chosen text to the clipboard; nothing when none is chosen.
    void copySelection() const;
    // Where a point of the shown page, in template pixels, lies in the viewport.
    QPoint viewportPointOf(QPointF pagePoint) const;

    void setZoom(Zoom zoom);
    Zoom zoom() const { return zoom_; }
    // Zoom::Percent at `percent` of the page's physical size.
    void setZoomPercent(double percent);
    // The zoom as now shown, in percent of the page's physical size, whatever the mode.
    double zoomPercent() const;
    // Screen pixels per template pixel at the current zoom and size.
    double scale() const;

    // Boxes in template pixels on the page shown; `current` (an index, or -1) is scrolled into
    // view and drawn more strongly.
    void setMarks(std::vector<QRectF> boxes, int current);
    const std::vector<QRectF>& marks() const { return marks_; }
    int currentMark() const { return currentMark_; }

Q_SIGNALS:
    void pageTurnRequested(int delta);
    void zoomStepRequested(bp::ZoomDirection direction);
    void zoomChanged();
    // Continuous: the view has scrolled onto the page of this index (from 0), now the shown one.
    void pageScrolledTo(int index);
    void selectionChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class PageCanvas;
    // The shown page's index in the continuous list; 0 showing one page at a time.
    int shownIndex() const;
    QRectF pageRectOnCanvas(int index) const;
    void scrollToShown(Edge edge);
    void followScroll();
    void chooseTo(QPoint viewportPoint);
    void relayout();
    double physicalScale() const;
    bool atEdge(int delta) const;
    void scrollToCurrentMark();

    const Page* page_ = nullptr;
    Zoom zoom_ = Zoom::WholePage;
    double percent_ = 100.0;
    std::vector<QRectF> marks_;
    int currentMark_ = -1;
    int wheelTurn_ = 0;                         // wheel angle gathered at an edge, in eighths of a degree
    const std::vector<Page>* pages_ = nullptr;  // continuous
    ContinuousLayout layout_;
    QSize largestPage_{kA4WidthPixels, kA4HeightPixels};
    bool placing_ = false;    // the view scrolls itself: no page follows
    bool following_ = false;  // the shown page follows the scrolling: marks stay where they are
    TextSelection selection_;
    int selectionPage_ = -1;  // index, as shownIndex()
    QPointF dragStart_;       // template pixels on selectionPage_
    bool dragging_ = false;
};

}  // namespace bp
