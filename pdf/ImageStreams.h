#pragma once
// Pictures as PDF image streams, deflated once per process: every document of a batch carries
// the same scissors mark, so its bytes are made once and copied into each file.
#include <QImage>
#include <string>
#include <unordered_map>

namespace bp::pdf {

struct ImageStream {
    int width = 0, height = 0;
    std::string rgb;    // deflated, 8 bits per component
    std::string alpha;  // deflated 8-bit soft mask; empty when the picture is opaque
};

// Archive files may carry no transparency: their pictures are laid on white paper first.
enum class ImageAlpha { Keep, FlattenOnWhite };

class ImageStreams {
public:
    const ImageStream& of(const QImage& image, ImageAlpha alpha = ImageAlpha::Keep);

private:
    // By content: every report object loads its own copy of the same picture.
    std::unordered_map<std::string, ImageStream> streams_;
};

}  // namespace bp::pdf
