#pragma once
// Which file each job writes. Two jobs that would write the same output are refused before
// any work starts, so no job silently overwrites another's document.
#include <string>
#include <vector>

#include "tools/export/ExportOptions.h"

namespace bp::exporter {

struct ExportJob {
    std::string jobFile;
    std::string outputStem;  // output folder + job file name without its extension
};

struct ExportPlan {
    std::vector<ExportJob> jobs;
    std::string error;  // set when the plan is refused
};

ExportPlan planExports(const ExportOptions& options);

// "dir/name.ext" -> "name"; the extension is what follows the last dot of the file name.
std::string fileStem(const std::string& path);

}  // namespace bp::exporter
