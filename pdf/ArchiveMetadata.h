#pragma once
// What makes a PDF an archive file beside its pages: the XMP packet that names the PDF/A part
// (and the PDF/UA part of an accessible file) and repeats the document information, and the
// sRGB profile of its output intent.
//
//   const std::string xmp = archiveXmp(PdfArchive::A2b, {title, creator, created});
#include <QDateTime>
#include <string>

#include "pdf/PdfArchive.h"

namespace bp::pdf {

struct ArchiveDescription {
    std::string title;  // UTF-8
    std::string creator;
    QDateTime created;  // invalid: none stated
    PdfUa ua = PdfUa::None;
};

// The metadata stream's content (UTF-8, unfiltered as PDF/A wants it). Archive None: a PDF/UA
// claim without a PDF/A one.
std::string archiveXmp(PdfArchive archive, const ArchiveDescription& description);

// The sRGB ICC profile (from the Debian package icc-profiles-free), deflated once per process.
class SrgbProfile {
public:
    // Throws bp::Error naming the file and the package when no profile can be read.
    const std::string& deflatedProfile();
    static constexpr int kComponents = 3;

private:
    std::string deflated_;
};

}  // namespace bp::pdf
