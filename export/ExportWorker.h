#pragma once
// The life of one worker process: its own Qt application on the offscreen platform, the
// fonts, then one job after another as the parent hands out their numbers.
#include <vector>

#include "export/ExportOptions.h"
#include "export/ExportPlan.h"

namespace bp::exporter {

// Never returns: ends the process when the parent closes the request pipe or goes away.
[[noreturn]] void runExportWorker(const ExportOptions& options, const std::vector<ExportJob>& jobs,
                                  const std::string& scratchDir, int requestFd, int replyFd);

}  // namespace bp::exporter
