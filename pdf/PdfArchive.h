#pragma once
// The archive standard a PDF is written to, if any. PDF/A-2b is the default for archives;
// part 1 (PDF 1.4 based) for archives that accept nothing newer; 2a also asks for the tagged
// structure every file of ours carries.
namespace bp::pdf {

enum class PdfArchive { None, A1b, A2b, A2a };

// Whether the file claims PDF/UA-1 (accessible) in its metadata.
enum class PdfUa { None, Ua1 };

}  // namespace bp::pdf
