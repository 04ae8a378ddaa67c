/*
 * Finds a job's customer record and copies its fields into a CustomerFacts, from which the
 * identity password and the starred identity number are then derived. The report kind is settled
 * first, because statements and confirmations hold the fund account in different fields.
 */
#include "tools/export/CustomerFacts.h"

#include <QString>
#include <cstddef>

#include "app/JobHeader.h"
#include "reports/BillPrintReport.h"
#include "reports/CustomerFields.h"
#include "reports/untBillPrintJJJYDZD.h"
#include "reports/untBillPrintJJZHQRS.h"
#include "text/Error.h"
#include "text/Gbk.h"
#include "text/LineStore.h"
#include "text/RecordFields.h"
#include "text/ValueFormatters.h"

namespace bp::exporter {
namespace {

constexpr int kPasswordChars = 6;

}  // namespace

CustomerFacts customerFactsOf(const LineStore& lines, char separator, char quote) {
    CustomerFacts facts;
    facts.kind = reportClassFor(lines) == kStatementClass ? ReportKind::Statement : ReportKind::Confirmation;
    const int customer = FindCustomerRecord(lines, kFirstRecordIndex, lines.count() - 1, 0);
    const bool statement = facts.kind == ReportKind::Statement;
    ForEachRecordField(lines.line(customer), separator, quote, [&](const RecordField& field) {
        // The last field arrives with a kind of its own and must not reach the switch below; in
        // statements it can be the fund account.
        if (field.kind == FieldKind::Last) {
            if (statement && field.number == kStatementFundAccountField) facts.fundAccount = field.value;
            return;
        }
        switch (field.number) {
        case kAccountNameField: facts.name = field.value; break;
        case kIdentityNumberField: facts.identityNumber = std::string(trimBlanks(field.value)); break;
        case kConfirmationFundAccountField:
            if (!statement) facts.fundAccount = field.value;
            break;
        case kConfirmationEmailField:
            if (!statement) facts.email = field.value;
            break;
        default: break;
        }
    });
    return facts;
}

std::string lastSixOfIdentity(const CustomerFacts& facts) {
    // Characters are counted after decoding from GBK, so a two-byte character counts once:
    // "A123456789" gives "456789".
    const QString number = gbkToUnicode(facts.identityNumber);
    if (number.isEmpty()) throw Error("The customer record has no identity number for the password");
    if (number.size() < kPasswordChars)
        throw Error(
            "The customer record's identity number is shorter than the six characters of the password");
    return number.right(kPasswordChars).toStdString();
}

std::string maskedIdentity(const CustomerFacts& facts) {
    const std::string& number = facts.identityNumber;
    // MaskMiddle would show every character of a number no longer than both kept ends together:
    // with 3 kept, "ABCDE" would come out as "ABCCDE".
    if (number.size() <= 2 * static_cast<std::size_t>(kIdentityKeptChars))
        return std::string(number.size(), '*');
    return MaskMiddle(number, kIdentityKeptChars);
}

}  // namespace bp::exporter
