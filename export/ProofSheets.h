#pragma once
// billprint-export --proof -o DIR: each template in use (built-in or the company's own) filled
// with its report's bundled sample job, once plain (DIR/untBillPrintJJJYDZD.pdf) and once with
// every element outlined and named (DIR/untBillPrintJJJYDZD-outlined.pdf).
#include "export/ExportOptions.h"

namespace bp::exporter {

// One line per file written on stdout; kExitAllExported, or kExitBadOptions with the one line of
// the fault on stderr. Builds its own QGuiApplication; options.printDate must be set.
int runProof(const ExportOptions& options);

}  // namespace bp::exporter
