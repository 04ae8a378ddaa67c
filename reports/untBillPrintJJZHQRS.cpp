#include "reports/untBillPrintJJZHQRS.h"

#include <array>

#include "reports/CutoffDateLine.h"
#include "reports/DetailRows.h"
#include "reports/LabelLines.h"
#include "reports/ReportResources.h"
#include "text/ValueFormatters.h"

namespace bp {

namespace {

// Customer record fields.
constexpr int kReceiptNameField = 4;
constexpr int kAddressField = 5;
constexpr int kPostcodeField = 6;
constexpr int kNameField = 7;
constexpr int kFundAccountField = 10;
constexpr int kAgencyField = 11;
constexpr int kIdentityTypeField = 13;
constexpr int kIdentityNumberField = 14;
constexpr int kPhoneField = 15;
constexpr int kMobileField = 16;
constexpr int kEmailField = 17;
constexpr int kOpeningDateField = 27;

// Holding record fields stored as formatted amounts; the last two carry the unit "元".
constexpr int kShareBalanceField = 6;
constexpr int kNetValueField = 10;
constexpr int kMarketValueField = 12;

// The receipt cell that holds the name, and the top that stands one line level with
// its caption "账户全称".
constexpr int kReceiptNameWidth = 111;
constexpr int kReceiptSingleLineTop = 37;


const std::array<DataTextColumn, 7> kHoldingColumns{{
    {"QRDBText1", "c_col2"},
    {"QRDBText2", "c_col3"},
    {"QRDBText3", "c_col13"},
    {"QRDBText4", "c_col6"},
    {"QRDBText5", "c_col10"},
    {"QRDBText6", "c_col12"},
    {"QRDBText7", "c_col5"},
}};

std::string holdingValue(const RecordField& field) {
    if (field.kind != FieldKind::Dispatched) return field.value;
    switch (field.number) {
    case kShareBalanceField:
        return FormatAmount(field.value);
    case kNetValueField:
    case kMarketValueField:
        return FormatAmountWithUnit(field.value);
    default:
        return field.value;
    }
}

// Fields copied unchanged onto one label.
const char* plainLabelOf(int fieldNumber) {
    switch (fieldNumber) {
    case kReceiptNameField: return "LabName1";
    case kPostcodeField: return "LabPost";
    case kFundAccountField: return "LabFundacco";
    case kAgencyField: return "LabAgency";
    case kIdentityTypeField: return "LabIDType";
    case kPhoneField: return "LabPhone";
    case kMobileField: return "LabMobile";
    case kEmailField: return "LabEmail";
    default: return nullptr;
    }
}

}  // namespace

TfrmBillPrintJJZHQRS::TfrmBillPrintJJZHQRS(WrappingTextBox& memoText)
    : BillPrintReport(memoText) {
    ensureReportResources();
    loadTemplate(QStringLiteral(":/reports/untBillPrintJJZHQRS.json"));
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
    for (const char* name : {"LabName1", "LabName3", "LabAddress2", "LabAddress", "LabAddress1",
                             "LabPost", "LabName", "LabCustName", "LabFundacco", "LabAgency",
                             "LabIDType", "LabID", "labid1", "LabPhone", "LabMobile", "LabEmail",
                             "LabOpenDate"})
        element(name).caption.clear();
}

void TfrmBillPrintJJZHQRS::fillCustomer() {
    walkCustomerRecord([this](const RecordField& field) { applyCustomerField(field); });
}

void TfrmBillPrintJJZHQRS::applyCustomerField(const RecordField& field) {
    // The text after the last separator never reaches a label.
    if (field.kind != FieldKind::Dispatched) return;
    if (const char* label = plainLabelOf(field.number)) {
        element(label).caption = field.value;
        return;
    }
    switch (field.number) {
    case kAddressField:
        fillAddress(field.value);
        break;
    case kNameField:
        fillName(field.value);
        break;
    case kIdentityNumberField:
        element("LabID").caption = MaskMiddle(field.value, kIdentityKeptChars);
        element("labid1").caption = element("LabID").caption;
        break;
    case kOpeningDateField:
        element("LabOpenDate").caption = FormatChineseDate(field.value);
        break;
    default:
        break;
    }
}

void TfrmBillPrintJJZHQRS::fillAddress(const std::string& address) {
    element("LabAddress2").caption = address;
    putAddressLines(memoText_, address, element("LabAddress"), element("LabAddress1"));
}

void TfrmBillPrintJJZHQRS::fillName(const std::string& name) {
    customerName_ = name;
    element("LabName").caption = name;
    element("LabCustName").caption = name;
    if (putWrappedLines(name, kReceiptNameWidth, element("LabName1"), element("LabName3")) == 1) {
        element("LabName3").caption.clear();
        element("LabName1").top = kReceiptSingleLineTop;
        element("LabName3").top = kReceiptSingleLineTop;
        element("LabName3").width = 0;
    }
}

void TfrmBillPrintJJZHQRS::buildHoldings() {
    holdings_ = newDetailTable("mdtTemp2");
    holdings_->open();
    for (int i = firstRecord_; i <= lastRecord_; ++i) {
        const RecordLineScope reading(*this, i);
        if (GetRecordType(line(i)) == "2")
            appendRecordRow(*holdings_, line(i), separator_, quote_, holdingValue);
    }
}

void TfrmBillPrintJJZHQRS::bindHoldings() {
    bindDetailBand(*this, "QRBand3", holdings_, kHoldingColumns);
}

void TfrmBillPrintJJZHQRS::QuickRepAfterPrint() { releaseDetailTable(holdings_); }

}  // namespace bp
