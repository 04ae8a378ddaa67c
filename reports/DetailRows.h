#pragma once
// Rows of the detail tables: one row per record line, field K of the record in column c_colK.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "text/RecordFields.h"

namespace bp {

class MemoryTable;
class QuickRep;

// The record types that become detail rows: holdings and transactions.
inline constexpr std::string_view kHoldingRecord = "2";
inline constexpr std::string_view kTransactionRecord = "3";

// The value a field is stored as; most fields are stored as the walk yields them.
using FieldValue = std::function<std::string(const RecordField& field)>;

// Appends a row, stores each field as it is walked, posts the row. A failing field (a bad
// amount, a 41st column) leaves the row unposted and the fields before it stored.
void appendRecordRow(MemoryTable& table, std::string_view line, char separator, char quote,
                     const FieldValue& value);

// A data text of a row band and the table column it shows.
struct DataTextColumn {
    const char* dataText;
    const char* column;
};

// Binds a sub-detail band to a table, and each of its data texts to its column of that table.
void bindDetailBand(QuickRep& report, std::string_view bandName, const std::shared_ptr<MemoryTable>& table,
                    std::span<const DataTextColumn> columns);

}  // namespace bp
