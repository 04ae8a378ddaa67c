#pragma once
// A file name typed without an extension gets the one its file kind is known by, so the file
// can be found again: withSuffix("saved1", "bppages") == "saved1.bppages". A name with another
// kind's extension gets its own added, so its content and name agree ("copy.pdf" saved as pages
// is "copy.pdf.bppages"); a name with its own extension, in any case, keeps it.
#include <QString>

namespace bp {

inline constexpr const char* kPagesSuffix = "bppages";
inline constexpr const char* kPdfSuffix = "pdf";

QString withSuffix(const QString& fileName, const char* suffix);

}  // namespace bp
