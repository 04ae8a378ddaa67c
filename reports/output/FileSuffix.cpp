/*
 * Appends a suffix only where none exists: "report.v2" already has one, and an empty name stays
 * empty.
 */
#include "reports/output/FileSuffix.h"

#include <QFileInfo>

namespace bp {

QString withSuffix(const QString& fileName, const char* suffix) {
    if (fileName.isEmpty() || !QFileInfo(fileName).suffix().isEmpty()) return fileName;
    return fileName + QLatin1Char('.') + QString::fromLatin1(suffix);
}

}  // namespace bp
