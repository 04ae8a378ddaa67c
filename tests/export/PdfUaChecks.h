#pragma once
// The machine-checkable conditions of the PDF/UA-1 checkpoints that apply to our files, checked
// on the file as qpdf rewrites it in the open (decrypted, streams unpacked): every painting
// operator inside an artifact or marked content with an MCID, and every MCID found again through
// the parent tree; only standard structure types; TH with /Scope; Figure with /Alt; the title
// shown and the language set; fonts embedded with a Unicode map; /Tabs /S where there are
// annotations, each widget in the structure tree (/StructParent); the PDF/UA claim in the
// metadata where asked for.
#include <string>
#include <vector>

namespace bp::test {

enum class UaClaim { Expected, NotExpected };

// One line per condition broken; empty when the file passes.
std::vector<std::string> pdfUaFailures(const std::string& pdf, const std::string& password, UaClaim claim);

}  // namespace bp::test
