#pragma once
// Signs a PDF the writer has just finished with an incremental update: a signature field on the
// last page (a seal picture where one is given, else invisible), the catalog's /AcroForm, and a
// PAdES signature (/SubFilter /ETSI.CAdES.detached) whose byte range covers the whole file but
// its own /Contents. PDF/A among them, encrypted or not.
#include <QImage>
#include <QRectF>
#include <string>

#include "pdf/ImageStreams.h"

namespace bp::pdf {

struct FinishedPdf;
class PdfEncryption;
class PdfSigningKey;

struct SignatureSeal {
    QImage image;
    QRectF box;  // template pixels (96 per inch) from the page's top-left corner
};

struct SigningRequest {
    const PdfSigningKey& key;
    const SignatureSeal* seal = nullptr;        // none: an invisible signature
    const PdfEncryption* encryption = nullptr;  // the file's, for the update's own strings
    ImageAlpha sealAlpha = ImageAlpha::Keep;    // PDF/A-1 files flatten the seal on white
    // The seal's picture converted and deflated once for many documents (with sealAlpha);
    // none: made here from seal->image.
    const ImageStream* sealPixels = nullptr;
};

// Appends the update to file.bytes and keeps the record current. Throws bp::Error when the file
// cannot be signed.
void signPdf(FinishedPdf& file, const SigningRequest& request);

}  // namespace bp::pdf
