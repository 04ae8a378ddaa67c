// billprint-export runs on a batch node with no display stack: its binary needs no Qt Widgets,
// Qt Print Support or CUPS, and a job exports with no display and no window platform chosen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/ProcessRun.h"
#include "tests/export/ExportTestSupport.h"

namespace bp::exporter {
namespace {

using test::filesIn;

TEST(ExportHeadless, TheBinaryNeedsNoWidgetsPrintSupportOrCups) {
    const test::ProcessResult ldd = test::runProcess("/usr/bin/ldd", {test::exportProgram()});
    ASSERT_EQ(ldd.exitCode, 0) << ldd.err;
    ASSERT_NE(ldd.out.find("libQt6Gui"), std::string::npos) << ldd.out;
    for (const char* library : {"libQt6Widgets", "libQt6PrintSupport", "libcups"}) {
        EXPECT_EQ(ldd.out.find(library), std::string::npos) << library << " in\n" << ldd.out;
    }
}

class ExportHeadlessJobTest : public test::ExportJobsTest {};

TEST_F(ExportHeadlessJobTest, ExportsWithNoDisplayAndNoPlatformChosen) {
    test::ProcessOptions options = test::withoutDisplay();
    options.unset.push_back("QT_QPA_PLATFORM");
    const test::ProcessResult result = test::runProcess(
        test::exportProgram(), {"-o", out(), "--print-date", "20090305", statement()}, options);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(filesIn(out()), (std::vector<std::string>{"statement.pdf"}));
    EXPECT_EQ(test::pdfPageCount(out() + "/statement.pdf"), 2);
}

}  // namespace
}  // namespace bp::exporter
