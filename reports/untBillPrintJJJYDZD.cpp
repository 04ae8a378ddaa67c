/*
 * Prepares a statement for printing in two stages: labels first, from the dates and the customer
 * record, then two in-memory tables bound to the two detail bands. QuickRepBeforePrint fixes the
 * order: labels are emptied before the record fills them, and tables are built before they are
 * bound. While the run prints, QRBand6BeforePrint looks at how far the holdings table has been
 * read, and QuickRepAfterPrint releases both tables.
 */
#include "reports/untBillPrintJJJYDZD.h"

#include <array>
#include <utility>

#include "job/CustomerFields.h"
#include "reports/CutoffDateLine.h"
#include "reports/DetailRows.h"
#include "reports/HoldingColumns.h"
#include "reports/LabelLines.h"
#include "reports/ReceiptName.h"
#include "reports/ReportResources.h"
#include "reports/ReportTemplates.h"
#include "text/Gbk.h"
#include "text/ValueFormatters.h"

namespace bp {

namespace {

// Outer widths of the measuring boxes, in template pixels.
constexpr int kAddresseeNameWidth = 257;
// Narrower than the addressee box, so a name 240 pixels wide takes one line there and wraps here;
// the two are measured separately for that reason.
constexpr int kAccountNameWidth = 231;

// The top that stands a one-line account name level with its caption.
constexpr int kAccountSingleLineTop = 20;

// Adds one column to the holdings columns: QRDBText26 shows c_col17, an element the confirmation
// does not bind.
constexpr auto kStatementHoldingColumns =
    holdingColumnsWith(std::array<DataTextColumn, 1>{{{"QRDBText26", "c_col17"}}});

// Element numbers do not follow column numbers: QRDBText9 shows c_col7 and QRDBText15 shows
// c_col24. The c_col17 here belongs to the transactions table, not to the holdings table that
// QRDBText26 reads.
const std::array<DataTextColumn, 10> kTransactionColumns{{
    {"QRDBText8", "c_col2"},
    {"QRDBText9", "c_col7"},
    {"QRDBText10", "c_col11"},
    {"QRDBText11", "c_col9"},
    {"QRDBText12", "c_col16"},
    {"QRDBText13", "c_col14"},
    {"QRDBText14", "c_col13"},
    {"QRDBText15", "c_col24"},
    {"QRDBText16", "c_col17"},
    {"QRDBText17", "c_col28"},
}};

// A field that is not Dispatched is stored as read even when its number is one of the two amounts,
// so FormatAmount is not applied to it.
std::string holdingValue(const RecordField& field) {
    const bool amount = field.number == kShareBalanceField || field.number == kMarketValueField;
    if (amount && field.kind == FieldKind::Dispatched) return FormatAmount(field.value);
    return field.value;
}

// Gives the transaction records the same kind of converter as the holdings, so that one
// appendDetailRecords call can take both.
std::string asRead(const RecordField& field) { return field.value; }

// A template that lacks one of these elements, or has it as another kind, is refused, so an
// element this code fills belongs here too. The labels are those emptyCustomerLabels clears plus
// the dates, the caption QRLabel4 and the title QRLabel33. The array size must grow with the list:
// a larger size without a new entry leaves a blank one at the end.
constexpr std::array<BoundElement, 38> kFilledElements{{
    {"LabAddress", ElementKind::Label},    {"LabAddress1", ElementKind::Label},
    {"LabCustName", ElementKind::Label},   {"LabCustName1", ElementKind::Label},
    {"LabCustName2", ElementKind::Label},  {"LabCustName3", ElementKind::Label},
    {"LabDate", ElementKind::Label},       {"LabDate1", ElementKind::Label},
    {"LabFundacco1", ElementKind::Label},  {"LabName", ElementKind::Label},
    {"LabName1", ElementKind::Label},      {"LabName2", ElementKind::Label},
    {"LabName3", ElementKind::Label},      {"LabPost", ElementKind::Label},
    {"LabPrintDate1", ElementKind::Label}, {"QRLabel4", ElementKind::Label},
    {"QRLabel49", ElementKind::Label},     {"labFundacco", ElementKind::Label},
    {"labID", ElementKind::Label},         {"QRLabel33", ElementKind::Label},
    {"QRDBText1", ElementKind::DBText},    {"QRDBText2", ElementKind::DBText},
    {"QRDBText3", ElementKind::DBText},    {"QRDBText4", ElementKind::DBText},
    {"QRDBText5", ElementKind::DBText},    {"QRDBText6", ElementKind::DBText},
    {"QRDBText7", ElementKind::DBText},    {"QRDBText8", ElementKind::DBText},
    {"QRDBText9", ElementKind::DBText},    {"QRDBText10", ElementKind::DBText},
    {"QRDBText11", ElementKind::DBText},   {"QRDBText12", ElementKind::DBText},
    {"QRDBText13", ElementKind::DBText},   {"QRDBText14", ElementKind::DBText},
    {"QRDBText15", ElementKind::DBText},   {"QRDBText16", ElementKind::DBText},
    {"QRDBText17", ElementKind::DBText},   {"QRDBText26", ElementKind::DBText},
}};

constexpr std::array<BoundBand, 2> kBoundBands{{
    {"QRBand4", BandKind::SubDetail},
    {"QRBand7", BandKind::SubDetail},
}};

}  // namespace

TemplateBindings statementBindings() { return {kFilledElements, kBoundBands}; }

// The template path is a Qt resource, so the resources are made ready before it is loaded. The
// handler captures this object and is valid only while the object lives at the same address.
TfrmBillPrintJJJYDZD::TfrmBillPrintJJJYDZD(WrappingTextBox& memoText) : BillPrintReport(memoText) {
    ensureReportResources();
    loadTemplate(QStringLiteral(":/reports/untBillPrintJJJYDZD.json"),
                 {{"QRBand6BeforePrint",
                   [this](Band& band, bool& printBand) { QRBand6BeforePrint(band, printBand); }}},
                 statementBindings());
}

void TfrmBillPrintJJJYDZD::QuickRepBeforePrint(bool& printReport) {
    (void)printReport;  // the run always goes on
    fillDates();
    emptyCustomerLabels();
    element("LabPrintDate1").caption = FormatChineseDate(printDateYyyymmdd());
    fillCustomer();
    buildTables();
    bindTables();
}

void TfrmBillPrintJJJYDZD::fillDates() {
    element("LabDate").caption = cutoffDateLine(cutoffDate_);
    element("QRLabel49").caption = element("LabDate").caption;
    // The word between the two dates is converted from UTF-8 to join the GBK date texts; being
    // static, it is converted once, on the first call.
    static const std::string to = utf8ToGbk("至");
    element("LabDate1").caption = FormatChineseDate(periodStart_) + to + FormatChineseDate(cutoffDate_);
}

void TfrmBillPrintJJJYDZD::emptyCustomerLabels() {
    // Every label the customer record fills: a record too short to reach a field leaves its
    // labels empty rather than showing the template's placeholder.
    for (const char* name :
         {"LabCustName", "LabCustName1", "LabCustName2", "LabCustName3", "labFundacco", "LabFundacco1",
          "LabName", "LabName1", "LabName2", "LabName3", "LabPost", "LabAddress", "LabAddress1", "labID"})
        element(name).caption.clear();
}

// The fund account is taken only as the Last field of the record. A Dispatched field with that
// number falls through the switch and leaves both labels empty, and a Last field with another
// number is dropped.
void TfrmBillPrintJJJYDZD::applyCustomerField(const RecordField& field) {
    if (field.kind == FieldKind::Last) {
        if (field.number == kStatementFundAccountField) {
            element("labFundacco").caption = field.value;
            element("LabFundacco1").caption = field.value;
        }
        return;
    }
    switch (field.number) {
    case kAddresseeNameField: fillAddresseeName(field.value); break;
    case kAddressField:
        putAddressLines(memoText_, field.value, element("LabAddress"), element("LabAddress1"));
        break;
    case kPostcodeField: element("LabPost").caption = field.value; break;
    case kAccountNameField: fillAccountName(field.value); break;
    case kIdentityNumberField: element("labID").caption = MaskMiddle(field.value, kIdentityKeptChars); break;
    default: break;
    }
}

// A name that fits on one line leaves nothing for LabName2, which then gets width 0 so that its
// box takes no room.
void TfrmBillPrintJJJYDZD::fillAddresseeName(const std::string& name) {
    if (putWrappedLines(name, kAddresseeNameWidth, element("LabName"), element("LabName2")) == 1)
        element("LabName2").width = 0;
}

void TfrmBillPrintJJJYDZD::fillAccountName(const std::string& name) {
    customerName_ = name;
    // Here the caption moves with a one-line name.
    if (putReceiptName(*this, name)) element("QRLabel4").top = kReceiptSingleLineTop;
    // The account lines of the title band and of the repeated column header.
    for (const auto& [upper, lower] :
         {std::pair{"LabCustName", "LabCustName2"}, std::pair{"LabCustName1", "LabCustName3"}}) {
        // A two-line name keeps the tops the template gives. For a one-line name both labels move
        // to the same top, and the unused lower one shrinks to width 0.
        if (putWrappedLines(name, kAccountNameWidth, element(upper), element(lower)) == 1) {
            element(upper).top = kAccountSingleLineTop;
            element(lower).top = kAccountSingleLineTop;
            element(lower).width = 0;
        }
    }
}

// Both tables are new for each run, so rows of an earlier run cannot show up again. They are
// opened before the records go in; the record type picks the table and its converter.
void TfrmBillPrintJJJYDZD::buildTables() {
    holdings_ = newDetailTable("mdtTemp2");
    transactions_ = newDetailTable("mdtTemp3");
    holdings_->open();
    transactions_->open();
    appendDetailRecords(
        {{kHoldingRecord, *holdings_, holdingValue}, {kTransactionRecord, *transactions_, asRead}});
}

void TfrmBillPrintJJJYDZD::bindTables() {
    bindDetailBand(*this, "QRBand4", holdings_, kStatementHoldingColumns);
    bindDetailBand(*this, "QRBand7", transactions_, kTransactionColumns);
}

void TfrmBillPrintJJJYDZD::QRBand6BeforePrint(Band& band, bool& printBand) {
    (void)band;
    // The element does not own its table, so the lock gives null once the table is gone. At end of
    // data, which an empty table has from the start, the headings are left out; otherwise
    // printBand keeps the value the caller gave it.
    const auto holdings = element("QRDBText7").dataSet.lock();
    if (!holdings || holdings->eof()) printBand = false;
}

void TfrmBillPrintJJJYDZD::QuickRepAfterPrint() {
    releaseDetailTable(holdings_);
    releaseDetailTable(transactions_);
}

}  // namespace bp
