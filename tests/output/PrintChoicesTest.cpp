// What the printer set-up dialog leaves on its printer becomes the run's print choices. The
// printer is a queue of a private CUPS server: Qt keeps a choice only for a queue it knows.
#include <gtest/gtest.h>

#include <QPrinter>

#include "reports/output/PrintChoices.h"
#include "reports/output/PrinterRun.h"
#include "tests/common/CupsServer.h"

namespace bp {
namespace {

class PrintChoicesOf : public test::PrivateCupsSuite {
protected:
    void SetUp() override {
        PrivateCupsSuite::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(cups().addCaptureQueue(QStringLiteral("office")), QString());
        cups().activate();
    }
};

TEST_F(PrintChoicesOf, TheReportsSettingsAreTheDefaults) {
    QPrinter printer;
    applyReportPrinterSettings(printer);
    printer.setPrinterName(QStringLiteral("office"));

    const PrintChoices choices = printChoicesOf(printer);

    EXPECT_EQ(choices.printer, QStringLiteral("office"));
    EXPECT_TRUE(choices.file.isEmpty());
    EXPECT_EQ(choices.copies, PrintChoices{}.copies);
    EXPECT_EQ(choices.duplex, PrintChoices{}.duplex);
    EXPECT_TRUE(choices.allPages());
    EXPECT_EQ(choices.paper, PrintChoices{}.paper);
}

// (Qt keeps a duplex choice only for a queue that declares duplex, which a raw queue does not;
// duplex as a job option is checked where the job reaches the queue.)
TEST_F(PrintChoicesOf, WhatSetUpChose) {
    QPrinter printer;
    applyReportPrinterSettings(printer);
    printer.setPrinterName(QStringLiteral("office"));
    printer.setCopyCount(3);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 5);
    printer.setPageSize(QPageSize(QPageSize::A3));

    const PrintChoices choices = printChoicesOf(printer);

    EXPECT_EQ(choices.copies, 3);
    EXPECT_EQ(choices.firstPage, 2);
    EXPECT_EQ(choices.lastPage, 5);
    EXPECT_EQ(choices.paper, QPageSize::A3);
}

TEST_F(PrintChoicesOf, PrintToFileNamesTheFileInsteadOfAQueue) {
    QPrinter printer;
    printer.setOutputFileName(QStringLiteral("/tmp/printed.pdf"));

    const PrintChoices choices = printChoicesOf(printer);

    EXPECT_EQ(choices.file, QStringLiteral("/tmp/printed.pdf"));
    EXPECT_TRUE(choices.printer.isEmpty());
}

}  // namespace
}  // namespace bp
