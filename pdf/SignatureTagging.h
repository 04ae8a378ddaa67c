#pragma once
// A signature's field in a tagged file's structure tree: the widget annotation as an OBJR under
// a Form element at the end of the document, its seal (where it has one) a Figure whose
// alternate text names the signer, and the parent tree leading from the widget's /StructParent
// back to the Form. The update rewrites the Document element, the parent tree and the tree's
// root, which our writer keeps in the open for it.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pdf/FinishedPdf.h"

namespace bp::pdf {

class PdfEncryption;

// Where the field goes (the parent tree's next key becomes the widget's /StructParent); none
// when the file has no structure tree.
std::optional<StructureTreeObjects> fieldInTree(const FinishedPdf& prior);

struct FieldElements {
    std::vector<std::pair<int, std::string>> objects;  // number and body, new ones from firstFree
    int nextFree = 0;
};

struct SignatureField {
    int widget = 0, page = 0;
    std::string signerName;  // UTF-8
    bool sealShown = false;
};

FieldElements fieldElements(const FinishedPdf& prior, const StructureTreeObjects& where, int firstFree,
                            const SignatureField& field, const PdfEncryption* encryption);

}  // namespace bp::pdf
