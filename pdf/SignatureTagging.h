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

namespace bp::pdf {

struct FinishedPdf;
class PdfEncryption;

struct FieldInTree {
    int root = 0, document = 0, parentTree = 0;
    int key = 0;  // the widget's /StructParent
};

// Where the field goes; none when the file has no structure tree.
std::optional<FieldInTree> fieldInTree(const FinishedPdf& prior);

struct FieldElements {
    std::vector<std::pair<int, std::string>> objects;  // number and body, new ones from firstFree
    int nextFree = 0;
};

struct SignatureField {
    int widget = 0, page = 0;
    std::string signerName;  // UTF-8
    bool sealShown = false;
};

FieldElements fieldElements(const FinishedPdf& prior, const FieldInTree& where, int firstFree,
                            const SignatureField& field, const PdfEncryption* encryption);

}  // namespace bp::pdf
