#pragma once
// The text of a printed PDF as pdftotext -bbox reads it back: pages, and words with their boxes
// in points from the page's top-left corner.
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace bp::test {

struct PdfWord {
    QString text;
    QRectF box;  // points
};

struct PdfPage {
    QSizeF size;  // points
    std::vector<PdfWord> words;

    std::optional<PdfWord> word(const QString& text) const;
};

// Empty when pdftotext cannot read the file.
std::vector<PdfPage> readPdfText(const QString& fileName);

// Why the file is not a sound PDF of our own writer (qpdf --check, pdfinfo's Producer); empty
// when it is one.
std::string whyNotOurSoundPdf(const QString& fileName);

// Template pixels (1/96 in) to PDF points (1/72 in).
constexpr double pointsOf(double templatePixels) { return templatePixels * 72.0 / 96.0; }

}  // namespace bp::test
