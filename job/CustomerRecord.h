#pragma once
// A job's customer record (the first record line of type "1"), read once: its fields for the
// reports' labels, and by name what the manifest and the document's password need. Every reader
// of the customer takes it from here, so paper, manifest and password show one account.
#include <string>
#include <string_view>
#include <vector>

#include "job/JobHeader.h"
#include "text/RecordFields.h"

namespace bp {

class LineStore;

inline constexpr std::string_view kNoCustomerRecord = "The job has no customer record";

// Where the records are and how their fields are written.
struct RecordRange {
    int first = kFirstRecordIndex;
    int last = -1;
    char separator = ',';
    char quote = '"';
};

class CustomerRecord {
public:
    // The first customer record among lines range.first..range.last. Throws bp::Error
    // (kNoCustomerRecord) when there is none: the job is refused alike by every program.
    static CustomerRecord read(const LineStore& lines, ReportKind kind, const RecordRange& range);

    ReportKind kind() const { return kind_; }
    // The record's line in the job file, numbered from 0.
    int line() const { return line_; }
    // The fields the document reads, in the record's order: every field a separator follows,
    // and the statement's fund account, which is the line's last field.
    const std::vector<RecordField>& fields() const { return fields_; }

    // GBK, as in the job file; empty when the record is too short to reach the field.
    const std::string& name() const;
    std::string identityNumber() const;  // whole, without blanks around it: never written out
    const std::string& fundAccount() const;
    const std::string& email() const;
    const std::string& address() const;

private:
    const std::string& field(int number, FieldKind kind = FieldKind::Dispatched) const;

    ReportKind kind_ = ReportKind::Confirmation;
    int line_ = -1;
    std::vector<RecordField> fields_;
};

}  // namespace bp
