/*
 * Reads a customer's facts from a job's lines. The report kind is settled first, because it
 * decides which field holds the fund account; then the customer record is found and its fields are
 * visited one by one. The identity number is kept whole, and maskedIdentity makes the form fit to
 * show.
 */
#include "export/CustomerFacts.h"

#include <QString>

#include "export/IdentityPassword.h"
#include "job/JobHeader.h"
#include "reports/BillPrintReport.h"
#include "reports/CustomerFields.h"
#include "reports/untBillPrintJJJYDZD.h"
#include "reports/untBillPrintJJZHQRS.h"
#include "text/Error.h"
#include "text/Gbk.h"
#include "text/LineStore.h"
#include "text/RecordFields.h"

namespace bp::exporter {

CustomerFacts customerFactsOf(const LineStore& lines, char separator, char quote) {
    CustomerFacts facts;
    facts.kind = reportClassFor(lines) == kStatementClass ? ReportKind::Statement : ReportKind::Confirmation;
    constexpr int kNone = -1;
    const int customer = FindCustomerRecord(lines, kFirstRecordIndex, lines.count() - 1, kNone);
    if (customer == kNone) throw Error(std::string(kNoCustomerRecord));
    const bool statement = facts.kind == ReportKind::Statement;
    ForEachRecordField(lines.line(customer), separator, quote, [&](const RecordField& field) {
        // The record's last field arrives with a kind of its own and never reaches the switch. It
        // matters only to a statement, whose fund account stays empty if the last field has
        // another number.
        if (field.kind == FieldKind::Last) {
            if (statement && field.number == kStatementFundAccountField) facts.fundAccount = field.value;
            return;
        }
        switch (field.number) {
        case kAccountNameField: facts.name = field.value; break;
        case kIdentityNumberField: facts.identityNumber = std::string(trimBlanks(field.value)); break;
        case kEmailField: facts.email = field.value; break;
        case kConfirmationFundAccountField:
            if (!statement) facts.fundAccount = field.value;
            break;
        default: break;
        }
    });
    return facts;
}

std::string maskedIdentity(const CustomerFacts& facts) {
    return passwordSafeMask(gbkToUnicode(facts.identityNumber)).toStdString();
}

}  // namespace bp::exporter
