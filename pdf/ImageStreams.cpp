/*
 * Turns a picture into deflated colour bytes and, where it has transparency, a deflated mask, and
 * caches the result by content. The key is made from the pixels, so a repeated picture costs a
 * conversion and a hash but no second compression.
 */
#include "pdf/ImageStreams.h"

#include <QCryptographicHash>

#include "pdf/PdfFile.h"

namespace bp::pdf {

namespace {

// Blends with white, rounded to nearest: black at alpha 128 gives (0 + 255 * 127 + 127) / 255 =
// 127. Alpha 255 returns the component unchanged.
int onWhite(int component, int alpha) { return (component * alpha + 255 * (255 - alpha) + 127) / 255; }

}  // namespace

const ImageStream& ImageStreams::of(const QImage& image, ImageAlpha alphaRule) {
    const bool flatten = alphaRule == ImageAlpha::FlattenOnWhite;
    // One format for every input, with colours not premultiplied by alpha, as onWhite expects. At
    // four bytes a pixel the lines have no padding, so the hash covers pixels only.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QCryptographicHash digest(QCryptographicHash::Sha1);
    digest.addData(QByteArrayView(reinterpret_cast<const char*>(argb.constBits()), argb.sizeInBytes()));
    // The size is part of the key because 2x8 and 4x4 pictures can hold the same bytes. The suffix
    // separates the flattened form from the kept one.
    const std::string key = std::to_string(argb.width()) + 'x' + std::to_string(argb.height()) +
                            digest.result().toHex().toStdString() + (flatten ? "/flat" : "");
    const auto found = streams_.find(key);
    if (found != streams_.end()) return found->second;
    std::string rgb, alpha;
    const std::size_t pixels =
        static_cast<std::size_t>(argb.width()) * static_cast<std::size_t>(argb.height());
    rgb.reserve(3 * pixels);
    alpha.reserve(pixels);
    bool opaque = true;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            // When alpha is kept, 255 leaves the colours as they are and the mask carries the
            // transparency.
            const int a = flatten ? qAlpha(line[x]) : 255;
            rgb += static_cast<char>(onWhite(qRed(line[x]), a));
            rgb += static_cast<char>(onWhite(qGreen(line[x]), a));
            rgb += static_cast<char>(onWhite(qBlue(line[x]), a));
            alpha += static_cast<char>(qAlpha(line[x]));
            opaque = opaque && (flatten || qAlpha(line[x]) == 255);
        }
    }
    // A flattened picture counts as opaque, so its gathered alpha is dropped.
    ImageStream stream{argb.width(), argb.height(), deflated(rgb), opaque ? std::string() : deflated(alpha)};
    // References into an unordered_map survive rehashing, so earlier results stay valid as
    // pictures are added.
    return streams_.emplace(key, std::move(stream)).first->second;
}

}  // namespace bp::pdf
