#pragma once
// A small A4 report for the printer and preview tests: a page header with the page number, a
// title, one row band per table row (ten to a page, nine on page 1) and a page footer. It
// counts its events and lets a test act as each row is about to print.
#include <functional>
#include <memory>

#include "layout/MemoryTable.h"
#include "layout/QuickRep.h"

namespace bp::test {

class PrintTestReport : public QuickRep {
public:
    // Where the test texts print, in template pixels (page-relative).
    static constexpr int kTitleLeft = 100, kTitleTop = 80;   // "Title" on page 1
    static constexpr int kRowLeft = 40, kFirstRowTop = 150;  // "Row01" on page 1
    static constexpr int kRowHeight = 100;

    explicit PrintTestReport(int rowCount = 25);

    void QuickRepBeforePrint(bool& printReport) override;
    void QuickRepAfterPrint() override;

    int beforePrintCount = 0;
    int afterPrintCount = 0;
    int rowsStarted = 0;  // row bands about to print, over all runs
    // Called with the row's number (from 1) in its run as the row band is about to print.
    std::function<void(int row)> onRow;

private:
    int rowCount_;
    int rowInRun_ = 0;
    std::shared_ptr<MemoryTable> table_;
};

}  // namespace bp::test
