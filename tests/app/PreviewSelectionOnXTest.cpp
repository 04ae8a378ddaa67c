// Choosing text on the page with the mouse and copying it, on the sample statement, and the
// continuous view whose page box follows the scrolling, on a private Xvfb.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "PreviewScript.h"
#include "PrintTestReport.h"
#include "app/untBillPrintOrvel.h"
#include "preview/PreviewRun.h"
#include "preview/PreviewWindow.h"
#include "render/PageTextIndex.h"
#include "reports/BillPrintReport.h"
#include "reports/ReportInputs.h"
#include "tests/common/TestSupport.h"
#include "tests/common/Xvfb.h"
#include "tests/export/ExportTestSupport.h"
#include "text/LineStore.h"

namespace bp::test {
namespace {

// The sample statement's preview, its inputs set as the driver sets them.
void inStatementPreview(const std::function<void(PreviewWindow&)>& act) {
    // The store, the memo box and the report are locals here, so they outlive the preview:
    // previewReport returns only once the window has closed.
    const LineStore lines = LineStore::fromBytes(sampleJob("statement.txt"));
    WrappingTextBox memoText = makeMemoTextBox();
    const std::unique_ptr<JobReport> report = billPrintReports()(kStatementClass, memoText);
    setReportInputs(*report, ',', '"', lines);
    // The cast to a reference throws std::bad_cast when the factory made another kind of report,
    // so a wrong one is never previewed.
    whenEveryPageIsMade([&] { previewReport(dynamic_cast<BillPrintReport&>(*report)); }, act);
}

// Drags the left button over the page's canvas, as the operator does, from one point of the
// shown page (template pixels) to another.
void drag(PageView& view, QPointF from, QPointF to) {
    // Page points become viewport points first and canvas points second, because the canvas shifts
    // under the viewport when the page is scrolled and the mouse events go to the canvas itself.
    QWidget* canvas = view.widget();
    const QPoint start = canvas->mapFrom(view.viewport(), view.viewportPointOf(from));
    const QPoint end = canvas->mapFrom(view.viewport(), view.viewportPointOf(to));
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, start);
    // Moving by way of the midpoint gives the view motion between press and release, as a real
    // drag would.
    QTest::mouseMove(canvas, (start + end) / 2);
    QTest::mouseMove(canvas, end);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, end);
}

// Copy from the menu the right button opens on the page.
void copyFromContextMenu(PageView& view, QPoint onCanvas) {
    // Set before the event is sent: if the menu runs an event loop of its own, sendEvent does not
    // return until the menu closes, and only a timer can act inside that loop.
    QTimer::singleShot(300, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // With no menu open nothing is copied, and the caller notices because it emptied the
        // clipboard beforehand.
        if (menu == nullptr) return;
        QAction* copy = nullptr;
        for (QAction* action : menu->actions())
            if (action->objectName() == QStringLiteral("copy")) copy = action;
        menu->close();
        if (copy != nullptr) copy->trigger();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, onCanvas, view.widget()->mapToGlobal(onCanvas));
    QApplication::sendEvent(view.widget(), &event);
}

enum class CopyBy { CtrlC, ContextMenu };

struct CopyCase {
    const char* name;
    QString shown;  // found on page 1, then chosen by dragging over its box
    CopyBy by;
};

TEST(PreviewSelectionOnX, TextDraggedOverIsCopiedWithCtrlCOrTheMenu) {
    // Without an X display the test is handed to rerunOnXvfb and returns here, so nothing below
    // runs in that case.
    if (!onXDisplay()) return rerunOnXvfb();
    const PrivateSettings settings;
    const std::vector<CopyCase> cases = {
        {"account number", QStringLiteral("980012345678"), CopyBy::CtrlC},
        {"name", QStringLiteral("王秀兰"), CopyBy::ContextMenu},
    };
    inStatementPreview([&](PreviewWindow& window) {
        command(window, "zoomPageWidth")->trigger();
        PageView& view = window.pageView();
        PageTextIndex index;
        // Indexes only the page on view, so the boxes found are in that page's coordinates and can
        // be dragged over directly.
        index.addPage(*view.page());
        for (const CopyCase& c : cases) {
            // A failed ASSERT leaves just this lambda; whenEveryPageIsMade still closes the window
            // afterwards, so the preview call returns.
            const std::vector<TextMatch> found = index.find(c.shown);
            ASSERT_FALSE(found.empty()) << c.name;
            const QRectF box = found.front().box;
            // Scrolls the box to the middle of the view. The point's y is relative to what is
            // visible, so the current scroll value is added back. With the bar at 100, the box at
            // y 700 and a viewport 600 high, the new value is 700 - 300 + 100 = 500, which puts
            // the box at y 300.
            view.verticalScrollBar()->setValue(view.viewportPointOf(box.center()).y() -
                                               view.viewport()->height() / 2 +
                                               view.verticalScrollBar()->value());
            // Emptied for each case, so text left by the case before cannot pass the check below.
            QGuiApplication::clipboard()->clear();
            // Starts and ends one pixel inside the box, which keeps the drag off its edges and
            // away from neighbouring text.
            drag(view, box.topLeft() + QPointF(1, 1), box.bottomRight() - QPointF(1, 1));
            EXPECT_EQ(view.selection().text(), c.shown) << c.name;
            if (c.by == CopyBy::CtrlC) {
                QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
            } else {
                // The menu is opened over the middle of the chosen text, where an operator would
                // right-click it.
                copyFromContextMenu(
                    view, view.widget()->mapFrom(view.viewport(), view.viewportPointOf(box.center())));
            }
            EXPECT_EQ(QGuiApplication::clipboard()->text(), c.shown) << c.name;
        }
        grabScreen("preview-text-chosen.png");
    });
}

// One move in the continuous view; page is the number that both the window and its page box must
// show afterwards.
struct ScrollCase {
    const char* name;
    std::function<void(PreviewWindow&)> act;
    int page;
};

TEST(PreviewSelectionOnX, ContinuousShowsEveryPageAndThePageBoxFollowsTheScrolling) {
    if (!onXDisplay()) return rerunOnXvfb();
    const PrivateSettings settings;
    PrintTestReport report(25);  // three pages
    const auto bar = [](PreviewWindow& window) { return window.pageView().verticalScrollBar(); };
    // The order matters, as each case starts where the one before left the bar: at the end on page
    // 3, at the top on page 1, still there after Up, on page 2 after Page Down, and half a
    // viewport back on page 1.
    const std::vector<ScrollCase> cases = {
        {"scrolled to the end", [&](PreviewWindow& w) { bar(w)->setValue(bar(w)->maximum()); }, 3},
        {"scrolled to the top", [&](PreviewWindow& w) { bar(w)->setValue(0); }, 1},
        {"Up at the top turns no page", [&](PreviewWindow& w) { QTest::keyClick(&w.pageView(), Qt::Key_Up); },
         1},
        {"Page Down scrolls to the next page",
         [](PreviewWindow& w) { QTest::keyClick(&w, Qt::Key_PageDown); }, 2},
        {"scrolled back a little, onto page 1",
         [&](PreviewWindow& w) { bar(w)->setValue(bar(w)->value() - w.pageView().viewport()->height() / 2); },
         1},
    };
    whenEveryPageIsMade([&] { previewReport(report); },
                        [&](PreviewWindow& window) {
                            QAction* continuous = command(window, "continuous");
                            // The command is a toggle, so triggering it while already checked
                            // would switch the continuous view off.
                            ASSERT_FALSE(continuous->isChecked());
                            command(window, "zoomPageWidth")->trigger();
                            continuous->trigger();
                            auto* box = window.findChild<QLineEdit*>(QStringLiteral("pageBox"));
                            ASSERT_NE(box, nullptr);
                            // The range must exceed two viewport heights, or the scrolling cases
                            // would have too little room to pass from page to page.
                            ASSERT_GT(bar(window)->maximum(), 2 * window.pageView().viewport()->height());
                            for (const ScrollCase& c : cases) {
                                c.act(window);
                                EXPECT_EQ(window.currentPageNumber(), c.page) << c.name;
                                EXPECT_EQ(box->text(), QString::number(c.page)) << c.name;
                            }
                            EXPECT_GT(bar(window)->value(), 0);  // page 1's lower part, not its top
                            grabScreen("preview-continuous.png");
                        });
}

}  // namespace
}  // namespace bp::test
