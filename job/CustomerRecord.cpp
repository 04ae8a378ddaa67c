/*
 * Finds a job's customer record, splits it once and keeps the fields its document reads. The named
 * accessors search that kept list, so they depend on the kind and fields that read() stored. A
 * field that was not kept reads as empty instead of failing.
 */
#include "job/CustomerRecord.h"

#include "job/CustomerFields.h"
#include "text/Error.h"
#include "text/LineStore.h"

namespace bp {
namespace {

// Decides what read() keeps. A field of another kind than Dispatched survives only in a statement
// and only as number 42, so a confirmation drops its trailing field.
bool documentReads(const RecordField& field, ReportKind kind) {
    if (field.kind == FieldKind::Dispatched) return true;
    return kind == ReportKind::Statement && field.number == kStatementFundAccountField;
}

}  // namespace

CustomerRecord CustomerRecord::read(const LineStore& lines, ReportKind kind, const RecordRange& range) {
    constexpr int kNone = -1;
    const int line = FindCustomerRecord(lines, range.first, range.last, kNone);
    if (line == kNone) throw Error(kNoCustomerRecord);
    CustomerRecord record;
    record.kind_ = kind;
    record.line_ = line;
    for (RecordField& field : SplitRecordFields(lines.line(line), range.separator, range.quote))
        if (documentReads(field, kind)) record.fields_.push_back(std::move(field));
    return record;
}

const std::string& CustomerRecord::field(int number, FieldKind kind) const {
    static const std::string none;
    for (const RecordField& field : fields_)
        if (field.number == number && field.kind == kind) return field.value;
    return none;
}

const std::string& CustomerRecord::name() const { return field(kAccountNameField); }

std::string CustomerRecord::identityNumber() const {
    return std::string(trimBlanks(field(kIdentityNumberField)));
}

const std::string& CustomerRecord::fundAccount() const {
    // The lookup must ask for FieldKind::Last, since field() matches number and kind together and
    // its default, Dispatched, would miss the line's last field.
    if (kind_ == ReportKind::Statement) return field(kStatementFundAccountField, FieldKind::Last);
    return field(kConfirmationFundAccountField);
}

const std::string& CustomerRecord::email() const { return field(kEmailField); }

const std::string& CustomerRecord::address() const { return field(kAddressField); }

}  // namespace bp
