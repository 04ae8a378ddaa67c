/*
 * Completes a file name with its kind's suffix, leaving an empty name empty.
 */
#include "render/FileSuffix.h"

#include <QFileInfo>

namespace bp {

QString withSuffix(const QString& fileName, const char* suffix) {
    const QString wanted = QString::fromLatin1(suffix);
    // Only the part after the last dot is compared.
    if (fileName.isEmpty() || QFileInfo(fileName).suffix().compare(wanted, Qt::CaseInsensitive) == 0)
        return fileName;
    return fileName + QLatin1Char('.') + wanted;
}

}  // namespace bp
