/*
 * Turns a class name into a new report owned by the caller; an unknown name throws.
 */
#include "reports/BillPrintReport.h"
#include "reports/untBillPrintJJJYDZD.h"
#include "reports/untBillPrintJJZHQRS.h"
#include "text/Error.h"

namespace bp {

// The report keeps a reference to memoText, so the box must outlive it.
std::unique_ptr<BillPrintReport> createReport(std::string_view className, WrappingTextBox& memoText) {
    if (className == kStatementClass) return std::make_unique<TfrmBillPrintJJJYDZD>(memoText);
    if (className == kConfirmationClass) return std::make_unique<TfrmBillPrintJJZHQRS>(memoText);
    throw Error("Class " + std::string(className) + " not found");
}

}  // namespace bp
