#pragma once
// The open-ended fund account confirmation (开放式基金账户确认书): fills its template from the
// job's customer record and builds the holdings table for each print run.
#include <memory>
#include <string>

#include "job/CustomerFields.h"
#include "reports/BillPrintReport.h"
#include "text/RecordFields.h"

namespace bp {

class TfrmBillPrintJJZHQRS : public BillPrintReport {
public:
    explicit TfrmBillPrintJJZHQRS(WrappingTextBox& memoText);

    ReportKind reportKind() const override { return ReportKind::Confirmation; }
    void QuickRepBeforePrint(bool& printReport) override;
    void QuickRepAfterPrint() override;

protected:
    void applyCustomerField(const RecordField& field) override;
    std::string_view titleLabelName() const override { return "QRLabel18"; }

private:
    void emptyCustomerLabels();
    void fillAddress(const std::string& address);
    void fillName(const std::string& name);
    void buildHoldings();
    void bindHoldings();

    std::shared_ptr<MemoryTable> holdings_;
};

// The account confirmation, by a name for code outside the reports.
using ConfirmationReport = TfrmBillPrintJJZHQRS;

}  // namespace bp
