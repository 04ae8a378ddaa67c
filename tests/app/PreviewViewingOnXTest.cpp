// Viewing in the preview window on a private Xvfb, driven by keys and clicks: a new page opens
// at its top (at its bottom going back past a top), the wheel and arrows turn pages, the page
// box, zoom steps and their memory, find text, Escape with the find bar open, and the thumbnails.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QWheelEvent>

#include "PreviewScript.h"
#include "PrintTestReport.h"
#include "preview/FindBar.h"
#include "preview/PreviewRun.h"
#include "preview/PreviewSettings.h"
#include "preview/PreviewWindow.h"
#include "preview/ThumbnailsPanel.h"
#include "tests/common/TestSupport.h"
#include "tests/common/Xvfb.h"

namespace bp::test {
namespace {

constexpr int kRows = 25;  // three pages: Row01..Row09, Row10..Row19, Row20..Row25

// Runs `act` on the preview of a three-page report once every page is made, then closes it.
void inPreview(const std::function<void(PreviewWindow&)>& act) {
    PrintTestReport report(kRows);
    whenEveryPageIsMade([&] { previewReport(report); }, act);
}

QScrollBar& verticalBar(PreviewWindow& window) { return *window.pageView().verticalScrollBar(); }

// A negative angle turns the wheel towards the operator, which scrolls down; 120 is one notch of
// an ordinary wheel. The pixel delta stays null, so the angle alone says how far.
void wheel(PreviewWindow& window, int angle) {
    QWidget* viewport = window.pageView().viewport();
    const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
    QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // sendEvent delivers at once, so callers can check the page number on the next line.
    QApplication::sendEvent(viewport, &event);
}

TEST(PreviewViewingOnX, ANewPageOpensAtItsTopAndGoingBackPastATopAtItsBottom) {
    if (!onXDisplay()) return rerunOnXvfb();
    const PrivateSettings settings;
    inPreview([](PreviewWindow& window) {
        command(window, "zoomPageWidth")->trigger();
        QScrollBar& bar = verticalBar(window);
        // The page must be taller than the viewport. With a maximum of 0, top and bottom would be
        // the same place and the checks below would prove nothing.
        ASSERT_GT(bar.maximum(), 0);
        // Leaves the bar halfway down, so the 0 expected after Page Down has to come from opening
        // the new page.
        bar.setValue(bar.maximum() / 2);

        QTest::keyClick(&window, Qt::Key_PageDown);
        EXPECT_EQ(window.currentPageNumber(), 2);
        EXPECT_EQ(bar.value(), 0);
        grabScreen("preview-page-width-page2.png");

        // Page Down left the bar at 0, so Up has nothing to scroll and turns back to page 1.
        // Landing at its bottom is also what lets the next Down turn the page instead of
        // scrolling.
        QTest::keyClick(&window.pageView(), Qt::Key_Up);  // at the top already
        EXPECT_EQ(window.currentPageNumber(), 1);
        EXPECT_EQ(bar.value(), bar.maximum());
        QTest::keyClick(&window.pageView(), Qt::Key_Down);  // at the bottom
        EXPECT_EQ(window.currentPageNumber(), 2);
        EXPECT_EQ(bar.value(), 0);
    });
}

TEST(PreviewViewingOnX, TheWheelAndTheArrowsTurnPagesInWholePage) {
    if (!onXDisplay()) return rerunOnXvfb();
    const PrivateSettings settings;
    inPreview([](PreviewWindow& window) {
        command(window, "zoomWholePage")->trigger();
        // The steps share one window and run in order. Three notches down give pages 2, 3 and 3
        // again, as nothing follows the last page; one notch up gives 2, and Down, Left and Up
        // then give 3, 2 and 1. With the whole page in view a single notch or key is enough to
        // turn it.
        const std::vector<std::pair<std::function<void()>, int>> steps = {
            {[&] { wheel(window, -120); }, 2},
            {[&] { wheel(window, -120); }, 3},
            {[&] { wheel(window, -120); }, 3},
            {[&] { wheel(window, 120); }, 2},
            {[&] { QTest::keyClick(&window.pageView(), Qt::Key_Down); }, 3},
            {[&] { QTest::keyClick(&window.pageView(), Qt::Key_Left); }, 2},
            {[&] { QTest::keyClick(&window.pageView(), Qt::Key_Up); }, 1}};
        for (std::size_t i = 0; i < steps.size(); ++i) {
            steps[i].first();
            EXPECT_EQ(window.currentPageNumber(), steps[i].second) << "step " << i + 1;
        }
    });
}

TEST(PreviewViewingOnX, CtrlGPutsTheCursorInThePageBoxReturnGoesThereAndPastTheEndIsSaid) {
    if (!onXDisplay()) return rerunOnXvfb();
    const PrivateSettings settings;
    inPreview([](PreviewWindow& window) {
        QTest::keyClick(&window, Qt::Key_G, Qt::ControlModifier);
        auto* box = window.findChild<QLineEdit*>(QStringLiteral("pageBox"));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->hasFocus());
        // The box is not cleared first. If Ctrl+G left the old number in place, typing 3 after a 1
        // would make 13 or 31 and page 3 would not open.
        QTest::keyClicks(box, QStringLiteral("3"));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(window.currentPageNumber(), 3);
        EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("pageOf"))->text(), QStringLiteral("Page 3 of 3"));
        const QList<QLabel*> status = window.statusBar()->findChildren<QLabel*>();
        // The status bar must say the same in a label of its own; it is looked up by its text, so
        // the test does not depend on which label that is.
        EXPECT_TRUE(std::any_of(status.begin(), status.end(), [](QLabel* label) {
            return label->text() == QStringLiteral("Page 3 of 3");
        }));
        EXPECT_FALSE(box->hasFocus());  // the keys turn pages again
        // Also brings the window back to page 1, the page that the refused number below must leave
        // on view.
        QTest::keyClick(&window, Qt::Key_Home);
        EXPECT_EQ(window.currentPageNumber(), 1);
        grabScreen("preview-page-box.png");

        // Out of range, 999 moves nothing: the page stays 1, the message names the valid range,
        // and the typed number stays selected so the next digit replaces it.
        QTest::keyClick(&window, Qt::Key_G, Qt::ControlModifier);
        QTest::keyClicks(box, QStringLiteral("999"));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(window.currentPageNumber(), 1);
        EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("No page 999: 1 to 3"));
        EXPECT_EQ(box->selectedText(), QStringLiteral("999"));  // to type again
    });
}

TEST(PreviewViewingOnX, ZoomStepsWithTheKeysAndTheZoomIsRemembered) {
    if (!onXDisplay()) return rerunOnXvfb();
    const PrivateSettings settings;
    inPreview([](PreviewWindow& window) {
        auto* shown = window.findChild<QLabel*>(QStringLiteral("zoomPercent"));
        // Starts from 100 %, so the steps below do not depend on the zoom the window opened with.
        command(window, "zoomActual")->trigger();
        EXPECT_EQ(shown->text(), QStringLiteral("100 %"));
        QTest::keyClick(&window, Qt::Key_Equal, Qt::ControlModifier);
        EXPECT_EQ(shown->text(), QStringLiteral("125 %"));
        // The label is only text; the view's own zoom is compared as well, so the two cannot drift
        // apart.
        EXPECT_NEAR(window.pageView().zoomPercent(), 125, 0.01);
        // Stepping away from 100 % leaves the fixed zoom, so its command must lose its check mark.
        EXPECT_FALSE(command(window, "zoomActual")->isChecked());
        // Two steps out from 125 %: first to 100 %, then to 75 %.
        QTest::keyClick(&window, Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_Minus, Qt::ControlModifier);
        EXPECT_EQ(shown->text(), QStringLiteral("75 %"));
        // However often it is triggered here, zooming out must end at 25 %. One step in then gives
        // 33 %, the value looked for in the saved settings below.
        for (int i = 0; i < 12; ++i) command(window, "zoomOut")->trigger();
        EXPECT_EQ(shown->text(), QStringLiteral("25 %"));
        command(window, "zoomIn")->trigger();
        EXPECT_EQ(shown->text(), QStringLiteral("33 %"));
        grabScreen("preview-zoom-33.png");
    });
    // Read after inPreview has returned, so the window is closed, and while settings still lives,
    // as its folder is removed along with it.
    const PreviewSettings remembered = PreviewSettings::load();
    EXPECT_EQ(remembered.zoom, PageView::Zoom::Percent);
    EXPECT_NEAR(remembered.zoomPercent, 33, 0.01);
}

TEST(PreviewViewingOnX, FindCountsMatchesAndStepsThroughThePages) {
    if (!onXDisplay()) return rerunOnXvfb();
    const PrivateSettings settings;
    inPreview([](PreviewWindow& window) {
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        FindBar& bar = window.findBar();
        ASSERT_TRUE(bar.isVisible());
        ASSERT_TRUE(bar.textBox()->hasFocus());
        auto* count = bar.findChild<QLabel*>(QStringLiteral("findCount"));

        // The case differs from the printed rows on purpose. Row01 does not match, since a 0
        // follows its "Row"; the ten matches all stand on page 2, which the window must turn to.
        QTest::keyClicks(bar.textBox(), QStringLiteral("ROW1"));  // Row10..Row19, any case
        EXPECT_EQ(count->text(), QStringLiteral("1 of 10"));
        EXPECT_EQ(window.currentPageNumber(), 2);
        // Marks belong to the page on view: ten here, but one for the next search, which has a
        // single match on each page.
        EXPECT_EQ(window.pageView().marks().size(), 10u);
        grabScreen("preview-find.png");

        bar.textBox()->clear();
        // The window is still on page 2, so the search settles on that page's Row15, the second of
        // three matches, and not on Row05.
        QTest::keyClicks(bar.textBox(), QStringLiteral("5"));  // Row05, Row15, Row25
        EXPECT_EQ(count->text(), QStringLiteral("2 of 3"));
        // F3 and Return go forward, and with Shift they go back. Both wrap round: after match 3
        // comes 1, and back from 1 comes 3. The page follows the match, with match 1 on page 1 and
        // so on.
        const std::vector<std::tuple<Qt::Key, Qt::KeyboardModifiers, QString, int>> steps = {
            {Qt::Key_F3, Qt::NoModifier, QStringLiteral("3 of 3"), 3},
            {Qt::Key_F3, Qt::NoModifier, QStringLiteral("1 of 3"), 1},
            {Qt::Key_F3, Qt::ShiftModifier, QStringLiteral("3 of 3"), 3},
            {Qt::Key_Return, Qt::NoModifier, QStringLiteral("1 of 3"), 1},
            {Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("3 of 3"), 3}};
        for (const auto& [key, modifiers, text, page] : steps) {
            QTest::keyClick(bar.textBox(), key, modifiers);
            EXPECT_EQ(count->text(), text);
            EXPECT_EQ(window.currentPageNumber(), page);
            EXPECT_EQ(window.pageView().marks().size(), 1u);
            // An index into the marks of the page on view, counted from 0, so it stays 0 while the
            // match number runs from 1 to 3.
            EXPECT_EQ(window.pageView().currentMark(), 0);
        }

        QTest::keyClick(bar.textBox(), Qt::Key_Escape);
        EXPECT_FALSE(bar.isVisible());
        EXPECT_FALSE(window.isClosed());
        // Closing the bar must also take the marks off the page.
        EXPECT_TRUE(window.pageView().marks().empty());
    });
}

// Closing the window ends the job: with the find bar open, Escape closes the bar even when the
// page has the focus; only the next Escape closes the window.
TEST(PreviewViewingOnX, EscapeClosesTheOpenFindBarBeforeTheWindow) {
    if (!onXDisplay()) return rerunOnXvfb();
    const PrivateSettings settings;
    inPreview([](PreviewWindow& window) {
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(window.findBar().textBox(), QStringLiteral("FW"));  // text, not the fit keys
        EXPECT_EQ(window.findBar().text(), QStringLiteral("FW"));
        // The click is followed by an explicit setFocus, and the two assertions then confirm the
        // state under test: the bar open, its text box without the focus.
        QTest::mouseClick(window.pageView().viewport(), Qt::LeftButton);
        window.pageView().setFocus();
        ASSERT_TRUE(window.findBar().isVisible());
        ASSERT_FALSE(window.findBar().textBox()->hasFocus());

        QTest::keyClick(window.pageView().viewport(), Qt::Key_Escape);
        EXPECT_FALSE(window.findBar().isVisible());
        EXPECT_FALSE(window.isClosed());

        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_TRUE(window.isClosed());
    });
}

// The keys of a desktop PDF viewer: F and W fit the page and its width, Ctrl+0 is 100 %,
// Ctrl+End and Ctrl+Home go to the last and first page.
TEST(PreviewViewingOnX, ViewerKeysFitTheZoomAndGoToTheEnds) {
    if (!onXDisplay()) return rerunOnXvfb();
    const PrivateSettings settings;
    inPreview([](PreviewWindow& window) {
        const std::vector<std::pair<QKeyCombination, PageView::Zoom>> zooms = {
            {Qt::Key_W, PageView::Zoom::PageWidth},
            {Qt::CTRL | Qt::Key_0, PageView::Zoom::Actual},
            {Qt::Key_F, PageView::Zoom::WholePage}};
        // From the second key on, the zoom expected differs from the one before, so a key that did
        // nothing would fail its check.
        for (const auto& [keys, zoom] : zooms) {
            QTest::keyClick(&window, keys.key(), keys.keyboardModifiers());
            EXPECT_EQ(window.pageView().zoom(), zoom) << QKeySequence(keys).toString().toStdString();
        }
        // End comes first: on page 1, where the preview opens, Home would have no visible effect.
        QTest::keyClick(&window, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(window.currentPageNumber(), 3);
        QTest::keyClick(&window, Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(window.currentPageNumber(), 1);
    });
}

TEST(PreviewViewingOnX, ThumbnailsShowOnDemandAndAClickGoesToThePage) {
    if (!onXDisplay()) return rerunOnXvfb();
    const PrivateSettings settings;
    inPreview([](PreviewWindow& window) {
        ThumbnailsPanel& panel = window.thumbnails();
        EXPECT_FALSE(panel.isVisible());
        EXPECT_EQ(panel.drawnCount(), 0);  // nothing drawn while the panel is closed
        QTest::keyClick(&window, Qt::Key_F9);
        ASSERT_TRUE(panel.isVisible());
        // Drawing is not expected to be done when the panel appears; QTRY_COMPARE runs the event
        // loop until all three are drawn or its time is up.
        QTRY_COMPARE(panel.drawnCount(), 3);
        // Items count from 0, so item 2 is page 3. Its rectangle is in viewport coordinates, hence
        // the click on the viewport.
        const QRect third = panel.visualItemRect(panel.item(2));
        QTest::mouseClick(panel.viewport(), Qt::LeftButton, {}, third.center());
        EXPECT_EQ(window.currentPageNumber(), 3);
        grabScreen("preview-thumbnails.png");
    });
    // The panel was open when the window closed, and that must be remembered as well.
    EXPECT_TRUE(PreviewSettings::load().thumbnailsShown);
}

// A panel scrolled through a thousand pages keeps no more than its limit of thumbnails, and the
// ones in view are drawn wherever it stops.
TEST(PreviewViewingOnX, ThumbnailsScrolledThroughManyPagesKeepABoundedNumber) {
    if (!onXDisplay()) return rerunOnXvfb();
    // A thousand copies of one simple page: here the number of pages matters, not what is on them.
    const std::vector<Page> pages(1000, Page{1, 794, 1123, {DrawShape{QRectF(100, 100, 500, 500)}}});
    ThumbnailsPanel panel(pages);
    panel.pagesAdded();
    panel.resize(panel.width(), 600);
    panel.show();
    QScrollBar& bar = *panel.verticalScrollBar();
    int mostKept = 0;
    // Half a page step at a time makes neighbouring stops overlap. With a page step of 600 the bar
    // stops at 0, 300, 600 and so on, so no thumbnail is jumped over.
    for (int at = 0; at <= bar.maximum(); at += bar.pageStep() / 2) {
        bar.setValue(at);
        // The middle of the view may fall between two thumbnails; the row is then negative and the
        // check below lets that stop pass.
        const int inView = panel.row(panel.itemAt(panel.viewport()->rect().center()));
        QTRY_VERIFY(inView < 0 || panel.isDrawn(inView));
        // Keeps the peak over the whole way, as a count taken only at the end would miss a limit
        // exceeded in between.
        mostKept = std::max(mostKept, panel.drawnCount());
    }
    // The loop can stop short of the end: with a maximum of 1000 and steps of 300 its last stop is
    // 900. Going there explicitly brings the last page, index 999, into view.
    bar.setValue(bar.maximum());
    QTRY_VERIFY(panel.isDrawn(999));
    // The peak must pass half the limit. Otherwise a panel that kept hardly any thumbnails would
    // meet the upper bound without testing it.
    EXPECT_GT(mostKept, ThumbnailsPanel::kMaxDrawnThumbnails / 2);
    EXPECT_LE(std::max(mostKept, panel.drawnCount()), ThumbnailsPanel::kMaxDrawnThumbnails);
    // The first page was in view at the start, so its thumbnail must have been given up on the
    // way.
    EXPECT_FALSE(panel.isDrawn(0));
}

}  // namespace
}  // namespace bp::test
