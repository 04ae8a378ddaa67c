/*
 * Stores a record line as one table row and ties a report's row band to the table holding such
 * rows.
 */
#include "reports/DetailRows.h"

#include "layout/MemoryTable.h"
#include "layout/QuickRep.h"

namespace bp {

void appendRecordRow(MemoryTable& table, std::string_view line, char separator, char quote,
                     const FieldValue& value) {
    table.append();
    ForEachRecordField(line, separator, quote,
                       [&](const RecordField& field) { table.setField(field.number, value(field)); });
    table.post();
}

void bindDetailBand(QuickRep& report, std::string_view bandName, const std::shared_ptr<MemoryTable>& table,
                    std::span<const DataTextColumn> columns) {
    // The band and its data texts get the same table, so a row's values come from the table the
    // band runs over.
    report.band(bandName).dataSet = table;
    for (const DataTextColumn& binding : columns) {
        Element& text = report.element(binding.dataText);
        text.dataSet = table;
        text.dataField = binding.column;
    }
}

}  // namespace bp
