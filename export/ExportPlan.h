#pragma once
// Which file each job writes. Refused before any work starts, so no job silently destroys a
// file: two jobs that would write the same output, and an output that would replace one of
// the job files (the same file, by device and inode: `billprint-export job.pdf`, a hard link).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/ExportOptions.h"

namespace bp::exporter {

struct ExportJob {
    std::string jobFile;
    std::string outputStem;  // output folder + job file name without its extension
};

struct ExportPlan {
    std::vector<ExportJob> jobs;
    std::string error;  // set when the plan is refused: UTF-8, file names as displayFileName shows them
};

ExportPlan planExports(const ExportOptions& options);

// "dir/name.ext" -> "name"; the extension is what follows the last dot of the file name.
std::string fileStem(const std::string& path);

// Page `page` of a PNG export: "stem-3.png". A name is a page only in that form, the number
// written without leading zeros.
std::string pngPageName(const std::string& stem, int page);
struct PngPageName {
    std::string stem;
    int page = 0;
};
std::optional<PngPageName> parsePngPageName(std::string_view name);

}  // namespace bp::exporter
