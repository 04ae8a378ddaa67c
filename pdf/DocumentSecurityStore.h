#pragma once
// The validation data of a PAdES B-LT signature: what a verifier needs to check it long after,
// when the signer's authority and its OCSP responder may be gone. It goes in the document
// security store (the catalog's /DSS) of an incremental update after the signature, which the
// signature does not cover and need not.
#include <string>
#include <vector>

namespace bp::pdf {

struct FinishedPdf;
class PdfEncryption;

struct ValidationData {
    std::vector<std::string> certificates;   // DER: the signer's, its chain's
    std::vector<std::string> ocspResponses;  // DER, each checked when fetched
};

// Appends the update with the /DSS to a signed PDF; encryption is the file's. Throws bp::Error
// when the file has a /DSS already.
void addValidationData(FinishedPdf& file, const ValidationData& data, const PdfEncryption* encryption);

}  // namespace bp::pdf
