// Preview where no one can see a window, and while a run of the same report is in progress;
// the preview's zooms.
#include <gtest/gtest.h>

#include <ostream>

#include "PrintTestReport.h"
#include "layout/PrintRun.h"
#include "preview/PageView.h"
#include "preview/PreviewRun.h"
#include "text/Error.h"

namespace bp::test {
namespace {

TEST(PreviewWithoutDisplay, FailsWithItsMessageBeforeAnyEvent) {
    PrintTestReport report;
    try {
        previewReport(report);
        ADD_FAILURE() << "Preview returned";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), kNoDisplayMessage);
    }
    EXPECT_EQ(report.beforePrintCount, 0);
}

TEST(PreviewDuringARun, ReturnsAtOnce) {
    PrintTestReport report(3);
    bool returned = false;
    report.onRow = [&](int) {
        previewReport(report);  // no display here either: only the running check lets it return
        returned = true;
    };
    PageCollector pages;

    runPrint(report, pages);

    EXPECT_TRUE(returned);
    EXPECT_EQ(report.beforePrintCount, 1);
}

struct ZoomCase {
    const char* name;
    PageView::Zoom zoom;
};

void PrintTo(const ZoomCase& c, std::ostream* os) { *os << c.name; }

class PreviewZoom : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(PreviewZoom, ScalesThePageToItsMeasure) {
    const Page page{1, 794, 1123, {}};
    PageView view;
    view.resize(1000, 700);
    view.showPage(&page);
    view.setZoom(GetParam().zoom);
    view.show();
    const QSize room = view.maximumViewportSize();

    const double scale = view.scale();

    switch (GetParam().zoom) {
    case PageView::Zoom::WholePage:  // all of the page shows, and its height fills the room
        EXPECT_LE(page.height * scale, room.height());
        EXPECT_GT(page.height * scale, room.height() - 40);
        break;
    case PageView::Zoom::Actual: EXPECT_DOUBLE_EQ(scale, view.logicalDpiX() / 96.0); break;
    case PageView::Zoom::PageWidth:  // the width fills the room beside the vertical scroll bar
        EXPECT_LE(page.width * scale, room.width());
        EXPECT_GT(page.width * scale, room.width() - 60);
        break;
    case PageView::Zoom::Percent:  // no measure of the room to hold it to
        ADD_FAILURE() << "not a zoom of this test";
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PreviewZoom,
                         ::testing::Values(ZoomCase{"WholePage", PageView::Zoom::WholePage},
                                           ZoomCase{"Actual", PageView::Zoom::Actual},
                                           ZoomCase{"PageWidth", PageView::Zoom::PageWidth}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace bp::test
