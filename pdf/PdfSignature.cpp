/*
 * Appends one incremental update with a signature field to a finished PDF, then signs the result
 * in place. The signature dictionary goes out first with two fixed-width holes, the byte range and
 * /Contents, whose offsets are worked out as it is appended. The widget, its appearance, any
 * structure elements, the catalog and the page follow, and finishing the update settles the file's
 * length. After that the range is filled in, everything outside /Contents is hashed and the CMS is
 * written over the zeros, so nothing may be appended or moved afterwards.
 */
#include "pdf/PdfSignature.h"

#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include "layout/TemplateUnits.h"
#include "pdf/CrossReferenceStream.h"
#include "pdf/FinishedPdf.h"
#include "pdf/ImageStreams.h"
#include "pdf/PdfDate.h"
#include "pdf/PdfEncryption.h"
#include "pdf/PdfFile.h"
#include "pdf/PdfSigningKey.h"
#include "pdf/PdfUpdate.h"
#include "pdf/SignatureTagging.h"
#include "text/Error.h"
#include "text/HexDigits.h"

namespace bp::pdf {
namespace {

// 36 characters with ten digits for each open number, so offsets up to 9999999999 fit. The text
// put in its place must have exactly this length, or every later offset would shift.
constexpr std::string_view kByteRangeHole = "[0 0000000000 0000000000 0000000000]";
// Print and Locked: shown in print (PDF/A asks for it), the seal cannot be moved.
constexpr int kWidgetFlags = 4 | 128;

std::string number(double value) {
    std::string out;
    appendNumber(out, value);
    return out;
}

// Numbers set aside before anything is written, so the widget can refer to its appearance ahead of
// it. Image and mask may stay unused.
struct SealObjects {
    int appearance = 0, image = 0, mask = 0;
};

// The page with the widget as its one annotation: the writer gives pages none of their own.
void addToAnnotations(PdfUpdate& update, const FinishedPdf& prior, int page, int widget) {
    const std::string dictionary = prior.dictionaryOf(page);
    // The entry written below lists the widget alone and merges nothing, so a page with
    // annotations is refused.
    if (dictionary.find("/Annots") != std::string::npos)
        throw Error("Cannot sign the PDF: its last page has annotations already");
    update.object(page, withEntry(dictionary, "/Annots [" + objectRef(widget) + "]"));
}

// The widget's look: the seal picture filling its box, or nothing. Gives the first object number
// it left unused.
int writeAppearance(PdfUpdate& update, const SealObjects& objects, const SigningRequest& request,
                    double width, double height) {
    const SignatureSeal* seal = request.seal;
    const int appearance = objects.appearance, image = objects.image;
    const std::string box =
        "/Type /XObject /Subtype /Form /BBox [0 0 " + number(width) + " " + number(height) + "]";
    // Even an invisible field gets an appearance, an empty form, because the widget's /AP names it
    // in either case.
    if (!seal) {
        update.stream(appearance, box, {});
        return objects.image;
    }
    // Declared at this level because pixels may refer into it until the streams are written.
    ImageStreams images;
    const ImageStream& pixels =
        request.sealPixels ? *request.sealPixels : images.of(seal->image, request.sealAlpha);
    const std::string size = "/Type /XObject /Subtype /Image /Width " + std::to_string(pixels.width) +
                             " /Height " + std::to_string(pixels.height) +
                             " /BitsPerComponent 8 /Filter /FlateDecode";
    // The seal's transparency kept: text under it stays readable.
    std::string mask;
    if (!pixels.alpha.empty()) {
        update.stream(objects.mask, size + " /ColorSpace /DeviceGray", pixels.alpha);
        mask = " /SMask " + objectRef(objects.mask);
    }
    update.stream(image, size + " /ColorSpace /DeviceRGB" + mask, pixels.rgb);
    // An image is drawn into the unit square, so the matrix scales it to the box: 150 by 30 points
    // gives 150 0 0 30 0 0 cm.
    update.stream(appearance, box + " /Resources << /XObject << /Seal " + objectRef(image) + " >> >>",
                  "q " + number(width) + " 0 0 " + number(height) + " 0 0 cm /Seal Do Q");
    // With the appearance at 52, image at 53 and mask at 54, the next free number is 53 without a
    // seal, 54 for an opaque one and 55 for one with a mask.
    return mask.empty() ? objects.mask : objects.mask + 1;
}

// Fills the byte range and the CMS into the holes the signature dictionary left.
void fillSignature(std::string& bytes, std::size_t rangeAt, std::size_t contentsAt,
                   const PdfSigningKey& key) {
    // contentsAt is the offset of the <. At 1000 with room for 4096 bytes, the hole ends at 1000 +
    // 8192 + 2 = 9194, and the range reads 0 1000 9194 and the length of what remains.
    const std::size_t afterContents = contentsAt + 2 * key.signatureRoom() + 2;  // with < and >
    char range[64];
    std::snprintf(range, sizeof range, "[0 %zu %zu %zu", contentsAt, afterContents,
                  bytes.size() - afterContents);
    std::string filled(range);
    // Spaces pad the numbers to 35 characters and the bracket makes 36, so the replacement leaves
    // contentsAt valid.
    filled.resize(kByteRangeHole.size() - 1, ' ');
    filled += ']';
    bytes.replace(rangeAt, kByteRangeHole.size(), filled);

    // A view, not a copy. The range is already in place because it lies in the signed bytes, and
    // the view is last used before the next replace.
    const std::string_view file = bytes;
    const std::string cms = key.signDetached({file.substr(0, contentsAt), file.substr(afterContents)});
    if (cms.size() > key.signatureRoom()) throw Error("Cannot sign the PDF: the signature is too large");
    const std::string hex = hexDigits(cms, HexCase::Upper);
    // Zeros left behind a shorter signature stay as padding; the DER states its own length, so a
    // reader knows where it ends.
    bytes.replace(contentsAt + 1, hex.size(), hex);
}

}  // namespace

void signPdf(FinishedPdf& file, const SigningRequest& request) {
    // The same object under a const name, not a snapshot: its bytes grow as the update is written.
    const FinishedPdf& prior = file;
    const std::string catalog = prior.dictionaryOf(prior.catalog);
    if (catalog.find("/AcroForm") != std::string::npos)
        throw Error("Cannot sign the PDF: it has a form already");
    const int page = prior.lastPage;
    // Numbering goes on from the file's size. With 50 the signature is 50, the widget 51 and the
    // seal's objects 52 to 54.
    const int signature = prior.size, widget = signature + 1;
    const SealObjects seal{signature + 2, signature + 3, signature + 4};

    QRectF rect;  // points, y up
    if (request.seal) {
        const double top = prior.lastPageHeight;
        const QRectF& box = request.seal->box;
        // Template pixels run down from the top, so the box's bottom gives the lower edge. At 0.75
        // points a pixel on a page 842 high, a box at (100, 800) of 200 by 40 starts at x 75, y
        // 842 - 630 = 212 and measures 150 by 30.
        rect = QRectF(box.left() * kPointsPerTemplatePixel, top - box.bottom() * kPointsPerTemplatePixel,
                      box.width() * kPointsPerTemplatePixel, box.height() * kPointsPerTemplatePixel);
    }

    // In a tagged file the field is in the structure tree, reached through its /StructParent.
    const std::optional<StructureTreeObjects> inTree = fieldInTree(prior);
    const std::string structParent =
        inTree ? " /StructParent " + std::to_string(inTree->nextKey) : std::string();

    PdfUpdate update(file, request.encryption);
    std::string& bytes = file.bytes;
    // The signature dictionary first, its holes at known places. Its /Contents is never
    // encrypted; its time is.
    const std::string head = std::to_string(signature) + " 0 obj\n";
    const std::string sigStart =
        "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /ETSI.CAdES.detached /ByteRange ";
    // The claimed signing time lives here: a PAdES signature carries none inside its CMS.
    const std::string signingTime = " /M " + update.text(pdfDate(QDateTime::currentDateTimeUtc()));
    // Taken directly before the object is appended; anything written in between would put both
    // holes off.
    const std::size_t objectAt = bytes.size();
    update.object(signature, sigStart + std::string(kByteRangeHole) + " /Contents <" +
                                 std::string(2 * request.key.signatureRoom(), '0') + ">" + signingTime +
                                 " >>");
    // The sums repeat the text written above piece by piece, object header included. A change to
    // the header, sigStart or the /Contents key must be made in both places.
    const std::size_t rangeAt = objectAt + head.size() + sigStart.size();
    const std::size_t contentsAt = rangeAt + kByteRangeHole.size() + std::string_view(" /Contents ").size();

    // The fixed field name cannot clash, since a file with a form was refused. In PDF's upward
    // axis rect.top() is the lower edge, so the corners come out in ascending order; without a
    // seal all four are 0.
    update.object(widget, "<< /Type /Annot /Subtype /Widget /FT /Sig /T " + update.text("Signature1") +
                              " /V " + objectRef(signature) + " /F " + std::to_string(kWidgetFlags) + " /P " +
                              objectRef(page) + " /Rect [" + number(rect.left()) + " " + number(rect.top()) +
                              " " + number(rect.right()) + " " + number(rect.bottom()) + "] /AP << /N " +
                              objectRef(seal.appearance) + " >>" + structParent + " >>");
    int size = writeAppearance(update, seal, request, rect.width(), rect.height());
    if (inTree) {
        // Takes numbers from the first one the appearance left free and reports where it stopped,
        // so the final size covers both.
        const FieldElements elements = fieldElements(
            prior, *inTree, size, {widget, page, request.key.signerName(), request.seal != nullptr},
            request.encryption);
        for (const auto& [number, body] : elements.objects) update.object(number, body);
        size = elements.nextFree;
    }
    // /SigFlags 3 says that signatures exist and that the file may only be appended to, as
    // rewriting it would break the byte range.
    update.object(prior.catalog,
                  withEntry(catalog, "/AcroForm << /Fields [" + objectRef(widget) + "] /SigFlags 3 >>"));
    addToAnnotations(update, prior, page, widget);
    update.finish(size);
    // Comes last: the range's final length and the digest both depend on the finished end of the
    // file.
    fillSignature(bytes, rangeAt, contentsAt, request.key);
}

}  // namespace bp::pdf
