#pragma once
// A tagged PDF's structure tree as two outside readers give it back (poppler's pdfinfo
// -struct-text and pdf.js's getStructTree), and a short outline of it to compare with what a
// document should read as.
#include <string>
#include <vector>

namespace bp::test {

struct StructureNode {
    std::string role;
    std::string text;   // the node's own marked text, whitespace left out
    std::string scope;  // a header cell's /Scope, where the reader shows it
    std::string lang;   // the element's own /Lang, where the reader shows it
    std::string alt;    // its alternate text, where the reader shows it
    std::vector<StructureNode> children;
};

// The Document element; role empty when the reader found no tree.
StructureNode popplerStructure(const std::string& pdf, const std::string& password = {});
StructureNode pdfjsStructure(const std::string& pdf, const std::string& password = {});
// The folder pdf.js is installed in (scripts/install-deps.sh installs it); empty when it is not.
std::string pdfjsReader();

// One line per element of the document: "H1 title", "P label+value" (an element's part in another
// language as "[en]text", a figure as "{alternate text}", where the reader shows them), and for a table
// "Table [col|col|...] N rows" (the header row's cells, the body rows, each as wide as the
// header, else "ragged"); a table without a header row shows its first row's cells instead.
std::vector<std::string> outlineOf(const StructureNode& document);

}  // namespace bp::test
