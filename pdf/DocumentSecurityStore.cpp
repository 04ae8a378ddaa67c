/*
 * Appends an incremental update that stores each certificate and OCSP response as a stream of its
 * own, lists them in a /DSS dictionary and rewrites the catalog to point at it. New object numbers
 * run on from the file's size through one counter, which streamsOf advances.
 */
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

void addValidationData(FinishedPdf& file, const ValidationData& data, const PdfEncryption* encryption) {
    const std::string catalog = file.dictionaryOf(file.catalog);
    if (catalog.find("/DSS") != std::string::npos)
        throw Error("Cannot add the validation data to the PDF: it has a /DSS already");
    PdfUpdate update(file, encryption);
    int next = file.size;
    const int store = next++;
    const std::string certificates = streamsOf(update, data.certificates, next);
    std::string entries = "<< /Type /DSS /Certs " + certificates;
    if (!data.ocspResponses.empty()) entries += " /OCSPs " + streamsOf(update, data.ocspResponses, next);
    update.object(store, entries + " >>");
    update.object(file.catalog, withEntry(catalog, "/DSS " + toString(ObjectRef{store})));
    // next is now one past the last number used: for a file of size 20, two certificates and one
    // response take 20 to 23, leaving 24.
    update.finish(next);
}

}  // namespace bp::pdf
