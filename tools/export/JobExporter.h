#pragma once
// Renders one job file, with the same report choice, filling and layout as the main program,
// into its output file(s). Output is written under a temporary name and renamed into place,
// so a half-written document never remains.
#include <string>

#include "tools/export/ExportOptions.h"
#include "tools/export/ExportPlan.h"

namespace bp::exporter {

struct JobOutcome {
    bool ok = false;
    int pages = 0;
    std::string message;  // UTF-8, for a failure: the system's message
};

JobOutcome exportJob(const ExportJob& job, const ExportOptions& options);

}  // namespace bp::exporter
