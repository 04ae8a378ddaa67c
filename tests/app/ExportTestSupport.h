#pragma once
// Jobs and read-back helpers for the billprint-export tests.
#include <string>
#include <string_view>
#include <vector>

#include "ProcessRun.h"

namespace bp::test {

// build/billprint-export of this build tree.
std::string exportProgram();
// The bytes of a bundled sample job (samples/<name>).
std::string sampleJob(std::string_view name);
// The sample statement with a share balance that is no number, in its holding record on line 5.
std::string statementWithBadAmount();
inline constexpr int kBadAmountLine = 5;

// billprint-export run with these arguments, without a display.
ProcessResult runExport(const std::vector<std::string>& arguments);

// Names in a folder, sorted, hidden ones included.
std::vector<std::string> filesIn(const std::string& dir);
std::string readFile(const std::string& path);

// Read back with poppler's tools: page count (0 when unreadable), text, metadata.
int pdfPageCount(const std::string& pdf);
std::string pdfText(const std::string& pdf);
std::string pdfMetadata(const std::string& pdf);

}  // namespace bp::test
