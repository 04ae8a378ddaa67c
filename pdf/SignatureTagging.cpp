#include "pdf/SignatureTagging.h"

#include <regex>

#include "pdf/FinishedPdf.h"
#include "pdf/PdfFile.h"
#include "text/Error.h"

namespace bp::pdf {
namespace {

std::string ref(int object) { return toString(ObjectRef{object}); }

Error unreadable(const std::string& what) { return Error("Cannot sign the PDF: " + what); }

// The dictionary with its /K holding one kid more, at the end.
std::string withKid(std::string dictionary, int kid) {
    static const std::regex single("/K\\s*(\\d+\\s+\\d+\\s+R)");
    std::smatch match;
    const std::size_t array = dictionary.find("/K [");
    if (array != std::string::npos) {
        dictionary.insert(dictionary.find(']', array), " " + ref(kid));
    } else if (std::regex_search(dictionary, match, single)) {
        dictionary.replace(static_cast<std::size_t>(match.position(0)),
                           static_cast<std::size_t>(match.length(0)),
                           "/K [" + match[1].str() + " " + ref(kid) + "]");
    } else {
        throw unreadable("the document element has no kids");
    }
    return dictionary;
}

}  // namespace

std::optional<FieldInTree> fieldInTree(const FinishedPdf& prior) {
    FieldInTree where;
    where.root = referenceIn(prior.dictionaryOf(prior.catalog), "/StructTreeRoot");
    if (!where.root) return std::nullopt;
    const std::string root = prior.dictionaryOf(where.root);
    where.document = referenceIn(root, "/K");
    where.parentTree = referenceIn(root, "/ParentTree");
    static const std::regex nextKey("/ParentTreeNextKey\\s+(\\d+)");
    std::smatch match;
    if (!where.document || !where.parentTree || !std::regex_search(root, match, nextKey))
        throw unreadable("its structure tree cannot take the signature's field");
    where.key = std::stoi(match[1].str());
    return where;
}

FieldElements fieldElements(const FinishedPdf& prior, const FieldInTree& where, int firstFree,
                            const SignatureField& field, const PdfEncryption* encryption) {
    FieldElements out;
    const int form = firstFree;
    const int figure = field.sealShown ? firstFree + 1 : 0;
    out.nextFree = firstFree + (figure ? 2 : 1);
    const std::string annotation =
        "<</Type /OBJR /Obj " + ref(field.widget) + " /Pg " + ref(field.page) + ">>";
    out.objects.emplace_back(form, "<</S /Form /P " + ref(where.document) + " /K [" +
                                       (figure ? ref(figure) + " " : std::string()) + annotation + "]>>");
    if (figure) {
        // The alternate text is in English, as the quoted words are.
        out.objects.emplace_back(
            figure, "<</S /Figure /P " + ref(form) + " /Lang " + pdfTextString("en", encryption) + " /Alt " +
                        pdfTextString("Company seal, signed by " + field.signerName, encryption) + ">>");
    }
    out.objects.emplace_back(where.document, withKid(prior.dictionaryOf(where.document), form));

    std::string parents = prior.dictionaryOf(where.parentTree);
    const std::size_t nums = parents.find("/Nums");
    const std::size_t close = parents.rfind(']');
    if (nums == std::string::npos || close == std::string::npos || close < nums)
        throw unreadable("its parent tree is no flat number tree");
    parents.insert(close, " " + std::to_string(where.key) + " " + ref(form));
    out.objects.emplace_back(where.parentTree, parents);

    std::string root = prior.dictionaryOf(where.root);
    static const std::regex nextKey("/ParentTreeNextKey\\s+\\d+");
    root = std::regex_replace(root, nextKey, "/ParentTreeNextKey " + std::to_string(where.key + 1));
    out.objects.emplace_back(where.root, root);
    return out;
}

}  // namespace bp::pdf
