/*
 * Fills the labels of a confirmation from the customer record and its one detail band from the
 * holdings records. Fields that go unchanged onto one label are found by number in plainLabelOf;
 * the ones that need splitting, masking, a date format or several labels go through the switch in
 * applyCustomerField. QuickRepBeforePrint empties the labels before filling them and builds the
 * table before binding it, and holdings_ keeps that table until QuickRepAfterPrint.
 */
#include "reports/untBillPrintJJZHQRS.h"

#include <array>

#include "job/CustomerFields.h"
#include "reports/CutoffDateLine.h"
#include "reports/DetailRows.h"
#include "reports/HoldingColumns.h"
#include "reports/LabelLines.h"
#include "reports/ReceiptName.h"
#include "reports/ReportResources.h"
#include "reports/ReportTemplates.h"
#include "text/ValueFormatters.h"

namespace bp {

namespace {

// The confirmation stores the net value as a formatted amount too; it and the market value carry
// the unit "元".
constexpr int kNetValueField = 10;

// The number alone does not decide the format: a field of another kind is stored as read, even one
// numbered as the share balance or the market value. The share balance gets no unit because it
// counts shares, not money.
std::string holdingValue(const RecordField& field) {
    if (field.kind != FieldKind::Dispatched) return field.value;
    switch (field.number) {
    case kShareBalanceField: return FormatAmount(field.value);
    case kNetValueField:
    case kMarketValueField: return FormatAmountWithUnit(field.value);
    default: return field.value;
    }
}

// Fields copied unchanged onto one label.
const char* plainLabelOf(int fieldNumber) {
    // A null result sends applyCustomerField on to its switch. A number listed here never reaches
    // that switch, so a field that needs formatting or a second label must stay out of this list.
    switch (fieldNumber) {
    case kAddresseeNameField: return "LabName1";
    case kPostcodeField: return "LabPost";
    case kConfirmationFundAccountField: return "LabFundacco";
    case kConfirmationAgencyField: return "LabAgency";
    case kConfirmationIdentityTypeField: return "LabIDType";
    case kConfirmationPhoneField: return "LabPhone";
    case kConfirmationMobileField: return "LabMobile";
    case kConfirmationEmailField: return "LabEmail";
    default: return nullptr;
    }
}

// The labels are those emptyCustomerLabels clears plus LabDate and the title QRLabel18, so a new
// customer label has to be added in both places. Spelling counts, as with LabID and labid1. The
// array size must match the number of entries, or blank ones follow the last.
constexpr std::array<BoundElement, 26> kFilledElements{{
    {"LabAddress", ElementKind::Label},  {"LabAddress1", ElementKind::Label},
    {"LabAddress2", ElementKind::Label}, {"LabAgency", ElementKind::Label},
    {"LabCustName", ElementKind::Label}, {"LabDate", ElementKind::Label},
    {"LabEmail", ElementKind::Label},    {"LabFundacco", ElementKind::Label},
    {"LabID", ElementKind::Label},       {"LabIDType", ElementKind::Label},
    {"LabMobile", ElementKind::Label},   {"LabName", ElementKind::Label},
    {"LabName1", ElementKind::Label},    {"LabName3", ElementKind::Label},
    {"LabOpenDate", ElementKind::Label}, {"LabPhone", ElementKind::Label},
    {"LabPost", ElementKind::Label},     {"labid1", ElementKind::Label},
    {"QRLabel18", ElementKind::Label},   {"QRDBText1", ElementKind::DBText},
    {"QRDBText2", ElementKind::DBText},  {"QRDBText3", ElementKind::DBText},
    {"QRDBText4", ElementKind::DBText},  {"QRDBText5", ElementKind::DBText},
    {"QRDBText6", ElementKind::DBText},  {"QRDBText7", ElementKind::DBText},
}};

constexpr std::array<BoundBand, 1> kBoundBands{{{"QRBand3", BandKind::SubDetail}}};

}  // namespace

TemplateBindings confirmationBindings() { return {kFilledElements, kBoundBands}; }

// The template's resource must be ready before loadTemplate opens it. The empty handler list means
// that no band of this report calls back into the class before it prints.
TfrmBillPrintJJZHQRS::TfrmBillPrintJJZHQRS(WrappingTextBox& memoText) : BillPrintReport(memoText) {
    ensureReportResources();
    loadTemplate(QStringLiteral(":/reports/untBillPrintJJZHQRS.json"), {}, confirmationBindings());
}

void TfrmBillPrintJJZHQRS::QuickRepBeforePrint(bool& printReport) {
    (void)printReport;  // the run always goes on
    element("LabDate").caption = cutoffDateLine(cutoffDate_);
    emptyCustomerLabels();
    fillCustomer();
    buildHoldings();
    bindHoldings();
}

void TfrmBillPrintJJZHQRS::emptyCustomerLabels() {
    // Every label the customer record fills: a record too short to reach a field leaves its
    // labels empty rather than showing the template's placeholder.
    for (const char* name : {"LabName1", "LabName3", "LabAddress2", "LabAddress", "LabAddress1", "LabPost",
                             "LabName", "LabCustName", "LabFundacco", "LabAgency", "LabIDType", "LabID",
                             "labid1", "LabPhone", "LabMobile", "LabEmail", "LabOpenDate"})
        element(name).caption.clear();
}

void TfrmBillPrintJJZHQRS::applyCustomerField(const RecordField& field) {
    // The text after the last separator never reaches a label.
    if (field.kind != FieldKind::Dispatched) return;
    // The plain labels are tried first and end the call, which leaves the switch with the fields
    // that need work.
    if (const char* label = plainLabelOf(field.number)) {
        element(label).caption = field.value;
        return;
    }
    switch (field.number) {
    case kAddressField: fillAddress(field.value); break;
    case kAccountNameField: fillName(field.value); break;
    case kIdentityNumberField:
        element("LabID").caption = MaskMiddle(field.value, kIdentityKeptChars);
        // Copies the text already masked, so the two labels cannot differ and neither shows the
        // full number.
        element("labid1").caption = element("LabID").caption;
        break;
    case kConfirmationOpeningDateField:
        element("LabOpenDate").caption = FormatChineseDate(field.value);
        break;
    default: break;
    }
}

// The address is shown twice: whole on LabAddress2, and divided over LabAddress and LabAddress1.
void TfrmBillPrintJJZHQRS::fillAddress(const std::string& address) {
    element("LabAddress2").caption = address;
    putAddressLines(memoText_, address, element("LabAddress"), element("LabAddress1"));
}

void TfrmBillPrintJJZHQRS::fillName(const std::string& name) {
    customerName_ = name;
    element("LabName").caption = name;
    element("LabCustName").caption = name;
    // The result is not used: unlike on the statement, no caption moves when the name takes one
    // line.
    putReceiptName(*this, name);
}

// A new table for each run keeps rows of an earlier run out; it has to be open before records are
// appended.
void TfrmBillPrintJJZHQRS::buildHoldings() {
    holdings_ = newDetailTable("mdtTemp2");
    holdings_->open();
    appendDetailRecords({{kHoldingRecord, *holdings_, holdingValue}});
}

void TfrmBillPrintJJZHQRS::bindHoldings() { bindDetailBand(*this, "QRBand3", holdings_, kHoldingColumns); }

void TfrmBillPrintJJZHQRS::QuickRepAfterPrint() { releaseDetailTable(holdings_); }

}  // namespace bp
