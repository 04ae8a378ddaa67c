#pragma once
// Record lines: fields enclosed in the quote character, separated by the field separator.
// Every walk over a record line in the system is SplitRecordFields / ForEachRecordField.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bp {

class LineStore;

enum class FieldKind {
    Dispatched,  // a separator follows it
    Last,        // the text after the last separator (or the whole line without one)
};

struct RecordField {
    int number = 0;  // from 1
    std::string value;
    FieldKind kind = FieldKind::Dispatched;

    bool operator==(const RecordField&) const = default;
};

// A blank is a byte 0..32.
bool isBlank(char c);
std::string_view trimBlanks(std::string_view text);

// The byte at position 2 (1-based), or empty for a line shorter than two bytes.
std::string GetRecordType(std::string_view line);

// The job's records start after its four header lines.
inline constexpr int kFirstRecordIndex = 4;

// First index in [first, last] whose line has record type "1"; customerIndex when none.
int FindCustomerRecord(const LineStore& lines, int first, int last, int customerIndex);

// Calls onField for each field as the walk yields it, so a caller that fails on field k has
// already acted on fields 1..k-1.
void ForEachRecordField(std::string_view line, char separator, char quote,
                        const std::function<void(const RecordField&)>& onField);

std::vector<RecordField> SplitRecordFields(std::string_view line, char separator, char quote);

}  // namespace bp
