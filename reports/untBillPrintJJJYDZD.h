#pragma once
// The open-ended fund transaction statement (开放式基金交易对账单): fills its template from the
// job's customer record and builds the holdings and transactions tables for each print run.
#include <memory>
#include <string>

#include "job/CustomerFields.h"
#include "reports/BillPrintReport.h"
#include "text/RecordFields.h"

namespace bp {

class TfrmBillPrintJJJYDZD : public BillPrintReport {
public:
    explicit TfrmBillPrintJJJYDZD(WrappingTextBox& memoText);

    ReportKind reportKind() const override { return ReportKind::Statement; }
    void QuickRepBeforePrint(bool& printReport) override;
    void QuickRepAfterPrint() override;
    // Repeats the account lines and holdings headings on later pages only while holdings
    // rows are still being printed.
    void QRBand6BeforePrint(Band& band, bool& printBand);

protected:
    void applyCustomerField(const RecordField& field) override;
    std::string_view titleLabelName() const override { return "QRLabel33"; }

private:
    void fillDates();
    void emptyCustomerLabels();
    void fillAddresseeName(const std::string& name);
    void fillAccountName(const std::string& name);
    void buildTables();
    void bindTables();

    std::shared_ptr<MemoryTable> holdings_;
    std::shared_ptr<MemoryTable> transactions_;
};

// The transaction statement, by a name for code outside the reports.
using StatementReport = TfrmBillPrintJJJYDZD;

}  // namespace bp
