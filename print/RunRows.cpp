/*
 * Adds up table rows band by band, so a table bound to two sub-detail bands counts twice.
 */
#include "print/RunRows.h"

#include <algorithm>
#include <memory>

#include "layout/MemoryTable.h"
#include "layout/ReportTemplate.h"

namespace bp {

int rowsOfRun(const ReportTemplate& report) {
    int rows = 0;
    for (const Band& band : report.bands) {
        if (band.kind != BandKind::SubDetail) continue;
        const std::shared_ptr<MemoryTable> table = band.dataSet.lock();
        // A table already destroyed or closed counts as one row.
        rows += (table && table->isOpen()) ? std::max(table->rowCount(), 1) : 1;
    }
    return rows;
}

}  // namespace bp
