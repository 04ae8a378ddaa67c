/*
 * Prepares the new and the rewritten structure-tree objects for an update that adds a signature
 * field to a tagged PDF. fieldInTree tells whether there is a tree at all, and what it returns is
 * the where that fieldElements takes. Existing dictionaries are edited as text, so the spelling
 * that StructureTree::write gives them is relied on here: a change there has to be matched in
 * withKid and withNextKey. Text that lacks the expected entry ends in an Error.
 */
#include "pdf/SignatureTagging.h"

#include <string_view>

#include "pdf/FinishedPdf.h"
#include "pdf/PdfFile.h"
#include "pdf/PdfUpdate.h"
#include "text/Error.h"

namespace bp::pdf {
namespace {

Error unreadable(const std::string& what) { return Error("Cannot sign the PDF: " + what); }

// The dictionary with its /K holding one kid more, at the end: "/K [... kid]" from an array or
// from the one reference the writer puts there for a single kid.
std::string withKid(std::string dictionary, int kid) {
    // The first ] after "/K [" closes the array, because the Document's kids are plain references.
    // With kid 30, "/K [7 0 R 9 0 R]" becomes "/K [7 0 R 9 0 R 30 0 R]".
    const std::size_t array = dictionary.find("/K [");
    if (array != std::string::npos) {
        dictionary.insert(dictionary.find(']', array), " " + objectRef(kid));
        return dictionary;
    }
    // 0 stands for no reference found; a Document written without kids ends up here and throws.
    const int only = referenceIn(dictionary, "/K");
    const std::string single = "/K " + objectRef(only);
    const std::size_t at = only ? dictionary.find(single) : std::string::npos;
    if (at == std::string::npos) throw unreadable("the document element has no kids");
    dictionary.replace(at, single.size(), "/K [" + objectRef(only) + " " + objectRef(kid) + "]");
    return dictionary;
}

// The root with its parent tree's next key moved on.
std::string withNextKey(std::string root, int key) {
    constexpr std::string_view kEntry = "/ParentTreeNextKey ";
    const std::size_t at = root.find(kEntry);
    if (at == std::string::npos) throw unreadable("its structure tree has no next key");
    const std::size_t digits = at + kEntry.size();
    // Just the run of digits is replaced, so the number may grow longer, as from 9 to 10.
    const std::size_t end = root.find_first_not_of("0123456789", digits);
    root.replace(digits, end - digits, std::to_string(key));
    return root;
}

}  // namespace

std::optional<StructureTreeObjects> fieldInTree(const FinishedPdf& prior) {
    if (!prior.structure.root) return std::nullopt;
    return prior.structure;
}

FieldElements fieldElements(const FinishedPdf& prior, const StructureTreeObjects& where, int firstFree,
                            const SignatureField& field, const PdfEncryption* encryption) {
    FieldElements out;
    const int form = firstFree;
    // 0 means no Figure. With firstFree 40, a shown seal uses 40 and 41 and leaves 42 as nextFree;
    // without one nextFree is 41.
    const int figure = field.sealShown ? firstFree + 1 : 0;
    out.nextFree = firstFree + (figure ? 2 : 1);
    const std::string annotation =
        "<</Type /OBJR /Obj " + objectRef(field.widget) + " /Pg " + objectRef(field.page) + ">>";
    out.objects.emplace_back(form, "<</S /Form /P " + objectRef(where.document) + " /K [" +
                                       (figure ? objectRef(figure) + " " : std::string()) + annotation +
                                       "]>>");
    if (figure) {
        // The alternate text is in English, as the quoted words are.
        out.objects.emplace_back(
            figure, "<</S /Figure /P " + objectRef(form) + " /Lang " + pdfTextString("en", encryption) +
                        " /Alt " + pdfTextString("Company seal, signed by " + field.signerName, encryption) +
                        ">>");
    }
    out.objects.emplace_back(where.document, withKid(prior.dictionaryOf(where.document), form));

    std::string parents = prior.dictionaryOf(where.parentTree);
    const std::size_t nums = parents.find("/Nums");
    // The last ] closes /Nums, while earlier ones close the pages' own arrays. The new key is
    // above those present, so appending keeps the ascending order a number tree needs: key 1 with
    // Form 40 turns [0 [5 0 R]] into [0 [5 0 R] 1 40 0 R].
    const std::size_t close = parents.rfind(']');
    if (nums == std::string::npos || close == std::string::npos || close < nums)
        throw unreadable("its parent tree is no flat number tree");
    parents.insert(close, " " + std::to_string(where.nextKey) + " " + objectRef(form));
    out.objects.emplace_back(where.parentTree, parents);

    // The key just used is passed over, so the next field added gets one of its own.
    out.objects.emplace_back(where.root, withNextKey(prior.dictionaryOf(where.root), where.nextKey + 1));
    return out;
}

}  // namespace bp::pdf
