#include "reports/DetailRows.h"

#include "reports/engine/MemoryTable.h"

namespace bp {

std::string detailColumn(int fieldNumber) { return "c_col" + std::to_string(fieldNumber); }

void appendRecordRow(MemoryTable& table, std::string_view line, char separator, char quote,
                     const FieldValue& value) {
    table.append();
    ForEachRecordField(line, separator, quote, [&](const RecordField& field) {
        table.setField(detailColumn(field.number), value(field));
    });
    table.post();
}

}  // namespace bp
