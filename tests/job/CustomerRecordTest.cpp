// The customer record read once for the reports, the manifest and the password.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "job/CustomerRecord.h"
#include "text/Error.h"
#include "text/LineStore.h"

namespace bp {
namespace {

// A record line of `count` quoted fields: its type, then field N holding "fN" unless `values`
// names it.
std::string record(const char* type, int count, const std::vector<std::pair<int, std::string>>& values = {}) {
    // Fields count from 1 and only the gaps between them get a comma, so record("1", 3) gives
    // "1","f2","f3" with each field in quotes. No separator follows the last field, which is what
    // the cases about last fields depend on.
    std::string line;
    for (int number = 1; number <= count; ++number) {
        std::string value = number == 1 ? std::string(type) : "f" + std::to_string(number);
        // There is no break, so if a number is listed twice the later value wins; listing number 1
        // replaces the type.
        for (const auto& [at, given] : values)
            if (at == number) value = given;
        line += (number > 1 ? ",\"" : "\"") + value + "\"";
    }
    return line;
}

// Four header lines come before the records, so the first record has index 4 counting from 0, the
// value most cases expect as `line`. Every line, the last included, ends in CR LF.
LineStore jobOf(const std::vector<std::string>& records) {
    std::string text = "1\r\n0\r\n20240101\r\n20241231\r\n";
    for (const std::string& line : records) text += line + "\r\n";
    return LineStore::fromBytes(text);
}

// `name` labels the case, while `name_` is the customer name expected from the record. An empty
// expected string means the record yields no value for that field.
struct RecordCase {
    const char* name;
    ReportKind kind;
    std::vector<std::string> records;
    int line;
    std::string name_;
    std::string fundAccount;
    std::string identityNumber;
    std::string email;
};
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class CustomerRecordTest : public testing::TestWithParam<RecordCase> {};

// The search covers the lines from the first record to the last index of the store, with the
// separator and quote that record() writes.
TEST_P(CustomerRecordTest, ReadsWhatEveryReaderTakes) {
    const RecordCase& c = GetParam();
    const LineStore lines = jobOf(c.records);
    const CustomerRecord customer =
        CustomerRecord::read(lines, c.kind, {kFirstRecordIndex, lines.count() - 1, ',', '"'});
    EXPECT_EQ(customer.line(), c.line);
    EXPECT_EQ(customer.name(), c.name_);
    EXPECT_EQ(customer.fundAccount(), c.fundAccount);
    EXPECT_EQ(customer.identityNumber(), c.identityNumber);
    EXPECT_EQ(customer.email(), c.email);
}

// Fields are told apart by their numbers: 7 is the name, 14 the identity number and 17 the email,
// while the fund account is 10 for a confirmation and 42 for a statement. The blanks around "
// 110105 " are stripped. A confirmation of 10 fields has no separator after f10, so its fund
// account is empty, whereas with 20 or 30 fields f10 is read. In the last case the type 2 record
// at index 4 is passed over and the type 1 record at 5 is taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, CustomerRecordTest,
    testing::Values(
        // The statement's fund account is the line's last field, the 42nd.
        RecordCase{"statement",
                   ReportKind::Statement,
                   {record("1", 42, {{14, " 110105 "}})},
                   4,
                   "f7",
                   "f42",
                   "110105",
                   "f17"},
        // With a field after it, the 42nd is no fund account, as on paper.
        RecordCase{"statementFieldAfterFundAccount",
                   ReportKind::Statement,
                   {record("1", 43)},
                   4,
                   "f7",
                   "",
                   "f14",
                   "f17"},
        RecordCase{"confirmation", ReportKind::Confirmation, {record("1", 30)}, 4, "f7", "f10", "f14", "f17"},
        // The text after the last separator never counts for the confirmation.
        RecordCase{
            "confirmationLastFieldIgnored", ReportKind::Confirmation, {record("1", 10)}, 4, "f7", "", "", ""},
        RecordCase{"shortRecord", ReportKind::Statement, {record("1", 8)}, 4, "f7", "", "", ""},
        RecordCase{"afterOtherRecords",
                   ReportKind::Confirmation,
                   {record("2", 9), record("1", 20)},
                   5,
                   "f7",
                   "f10",
                   "f14",
                   "f17"}),
    [](const auto& test) { return std::string(test.param.name); });

// Covers a job with no records at all and one whose records are of types 2 and 3 only; both must
// end in the same message.
TEST(CustomerRecordTest, AJobWithoutOneIsRefused) {
    for (const std::vector<std::string>& records :
         {std::vector<std::string>{}, std::vector<std::string>{record("2", 9), record("3", 9)}}) {
        const LineStore lines = jobOf(records);
        try {
            (void)CustomerRecord::read(lines, ReportKind::Statement, {kFirstRecordIndex, lines.count() - 1});
            // Reached only when read returns normally; without it a job wrongly accepted would
            // pass the test unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_EQ(error.message(), kNoCustomerRecord);
        }
    }
}

}  // namespace
}  // namespace bp
