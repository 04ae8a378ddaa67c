// A worker makes report after report in one process: each must stand on its own, whatever the
// ones before it did, and a failing one must say which job-file line it was reading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/PrintRun.h"
#include "reports/BillPrintReport.h"
#include "reports/ReportInputs.h"
#include "reports/ReportResources.h"
#include "tests/export/ExportTestSupport.h"
#include "text/Error.h"
#include "text/Fonts.h"
#include "text/LineSplitter.h"
#include "text/LineStore.h"

namespace bp {
namespace {

class ExportReportReuseTest : public testing::Test {
protected:
    void SetUp() override { installFontSubstitutes(); }

    // The report borrows lines: they must outlive it.
    std::unique_ptr<BillPrintReport> prepared(const LineStore& lines) {
        auto report = createReport(reportClassFor(lines), memoText_);
        setReportInputs(*report, ',', '"', lines);
        report->setPrintDate("20090305");
        return report;
    }

    static std::vector<DrawText> texts(BillPrintReport& report) {
        PageCollector pages;
        runPrint(report, pages, {}, AfterPrint::Raise);
        std::vector<DrawText> drawn;
        for (const Page& page : pages.pages)
            for (const DrawOp& op : page.ops)
                if (const auto* text = std::get_if<DrawText>(&op)) drawn.push_back(*text);
        return drawn;
    }

    WrappingTextBox memoText_ = makeMemoTextBox();
};

TEST_F(ExportReportReuseTest, ChangesToOneReportStayInIt) {
    const LineStore lines = LineStore::fromBytes(test::sampleJob("statement.txt"));
    auto first = prepared(lines);
    const std::string original = first->element("LabName").caption;
    first->element("LabName").caption = "changed";
    first->element("LabName").top += 50;
    auto second = prepared(lines);
    EXPECT_EQ(second->element("LabName").caption, original);
    EXPECT_NE(second->element("LabName").top, first->element("LabName").top);
}

// A report class that counts the calls of its band event.
class CountingReport : public QuickRep {
public:
    CountingReport() {
        ensureReportResources();
        loadTemplate(QStringLiteral(":/reports/untBillPrintJJJYDZD.json"),
                     {{"QRBand6BeforePrint", [this](Band&, bool&) { ++calls; }}});
    }
    int calls = 0;
};

// The template is read once, but each report object's band events call that object.
TEST_F(ExportReportReuseTest, BandEventsBelongToTheirOwnReport) {
    CountingReport first;
    CountingReport second;
    bool printBand = true;
    Band& band = second.band("QRBand6");
    ASSERT_TRUE(band.beforePrint);
    band.beforePrint(band, printBand);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(first.calls, 0);
}

TEST_F(ExportReportReuseTest, AFailureNamesTheRecordLineItWasReading) {
    const LineStore broken = LineStore::fromBytes(test::statementWithBadAmount());
    auto report = prepared(broken);
    EXPECT_EQ(report->failedRecordLine(), -1);
    EXPECT_THROW(texts(*report), Error);
    EXPECT_EQ(report->failedRecordLine(), test::kBadAmountLine);

    const LineStore lines = LineStore::fromBytes(test::sampleJob("statement.txt"));
    auto good = prepared(lines);
    texts(*good);
    EXPECT_EQ(good->failedRecordLine(), -1);  // nothing left marked after a run that went well
}

}  // namespace
}  // namespace bp
