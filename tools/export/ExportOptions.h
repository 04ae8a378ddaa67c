#pragma once
// Command line of billprint-export.
#include <optional>
#include <string>
#include <vector>

#include "pdf/PdfArchive.h"

namespace bp::exporter {

enum class OutputFormat { Pdf, Png };

struct ExportOptions {
    std::string outputDir = ".";
    char separator = ',';
    char quote = '"';
    int workers = 0;  // 0: one per core
    OutputFormat format = OutputFormat::Pdf;
    int dpi = 96;
    PdfArchive archive = PdfArchive::None;  // --pdfa: PDF/A-2b; --pdfa=1b: PDF/A-1b
    std::string printDate;  // yyyymmdd; empty: today
    std::vector<std::string> jobFiles;
    bool help = false;
    bool version = false;
};

struct ParseResult {
    std::optional<ExportOptions> options;
    std::string error;  // set when options is empty
};

ParseResult parseExportOptions(const std::vector<std::string>& args);

std::string exportUsage();

}  // namespace bp::exporter
