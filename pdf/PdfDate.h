#pragma once
// A moment as a PDF date string's text, in UTC: "D:20090305143000Z".
#include <QDateTime>
#include <string>

namespace bp::pdf {

std::string pdfDate(const QDateTime& time);

}  // namespace bp::pdf
