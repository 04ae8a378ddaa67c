#include "pdf/DocumentSecurityStore.h"

#include "pdf/FinishedPdf.h"
#include "pdf/PdfFile.h"
#include "pdf/PdfUpdate.h"
#include "text/Error.h"

namespace bp::pdf {
namespace {

// Each item a stream of its own; the array of their references.
std::string streamsOf(PdfUpdate& update, const std::vector<std::string>& items, int& next) {
    std::string array = "[";
    for (const std::string& item : items) {
        update.stream(next, {}, item);
        array += toString(ObjectRef{next++}) + " ";
    }
    array += "]";
    return array;
}

}  // namespace

void addValidationData(std::string& bytes, const ValidationData& data, const PdfEncryption* encryption) {
    const FinishedPdf prior(bytes);
    const std::string catalog = prior.dictionaryOf(prior.catalog());
    if (catalog.find("/DSS") != std::string::npos)
        throw Error("Cannot add the validation data to the PDF: it has a /DSS already");
    PdfUpdate update(bytes, encryption);
    int next = prior.size();
    const int store = next++;
    const std::string certificates = streamsOf(update, data.certificates, next);
    std::string entries = "<< /Type /DSS /Certs " + certificates;
    if (!data.ocspResponses.empty()) entries += " /OCSPs " + streamsOf(update, data.ocspResponses, next);
    update.object(store, entries + " >>");
    update.object(prior.catalog(), withEntry(catalog, "/DSS " + toString(ObjectRef{store})));
    update.finish(prior, next);
}

}  // namespace bp::pdf
