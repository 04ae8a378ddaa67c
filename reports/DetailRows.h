#pragma once
// Rows of the detail tables: one row per record line, field K of the record in column c_colK.
#include <functional>
#include <string>
#include <string_view>

#include "text/RecordFields.h"

namespace bp {

class MemoryTable;

// The value a field is stored as; most fields are stored as the walk yields them.
using FieldValue = std::function<std::string(const RecordField& field)>;

// "c_col" followed by the field number.
std::string detailColumn(int fieldNumber);

// Appends a row, stores each field as it is walked, posts the row. A failing field (a bad
// amount, a 41st column) leaves the row unposted and the fields before it stored.
void appendRecordRow(MemoryTable& table, std::string_view line, char separator, char quote,
                     const FieldValue& value);

}  // namespace bp
