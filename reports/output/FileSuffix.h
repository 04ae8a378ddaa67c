#pragma once
// A file name typed without an extension gets the one its file kind is known by, so the file
// can be found again: withSuffix("saved1", "bppages") == "saved1.bppages". A name that has an
// extension keeps it.
#include <QString>

namespace bp {

inline constexpr const char* kPagesSuffix = "bppages";
inline constexpr const char* kPdfSuffix = "pdf";

QString withSuffix(const QString& fileName, const char* suffix);

}  // namespace bp
