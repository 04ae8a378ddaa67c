/*
 * Converts the moment to UTC before formatting, because the Z promises it.
 */
#include "pdf/PdfDate.h"

namespace bp::pdf {

std::string pdfDate(const QDateTime& time) {
    return "D:" + time.toUTC().toString(QStringLiteral("yyyyMMddhhmmss")).toStdString() + "Z";
}

}  // namespace bp::pdf
