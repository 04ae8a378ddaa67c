#pragma once
// The archive standard a PDF is written to, if any. PDF/A-2b is the default for archives;
// part 1 (PDF 1.4 based) for archives that accept nothing newer.
namespace bp::exporter {

enum class PdfArchive { None, A1b, A2b };

}  // namespace bp::exporter
