/*
 * Runs the PDF writer over a buffer in memory and hands back the bytes, which a separate step puts
 * on disk. The document's facts go in before it begins, and the bytes are taken only after it
 * ends.
 */
#include "render/PdfBytes.h"

#include <QSaveFile>

#include "text/Error.h"
#include "text/Gbk.h"

namespace bp {
namespace {

[[noreturn]] void failOn(const char* what, const QString& fileName) {
    throw Error(unicodeToGbk(QStringLiteral("%1 %2").arg(QLatin1String(what), fileName)));
}

}  // namespace

PdfBytesOutput::PdfBytesOutput() : buffer_(&bytes_), pdf_(buffer_, resources_, pdf::PdfDocumentInfo{}) {
    buffer_.open(QIODevice::WriteOnly);
}

QByteArray pdfOfPages(const std::vector<Page>& pages, const DocumentFacts& facts) {
    PdfBytesOutput pdf;
    pdf.describeDocument(facts);
    pdf.beginDocument();
    for (const Page& page : pages) pdf.addPage(page);
    pdf.endDocument();
    return pdf.bytes();
}

void writePdfFile(const QString& fileName, const QByteArray& pdf) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) failOn("Cannot create file", fileName);
    // Nothing appears under the file's name until commit succeeds; a short write throws before
    // that, leaving an existing file as it was.
    if (file.write(pdf) != pdf.size() || !file.commit()) failOn("Cannot write file", fileName);
}

}  // namespace bp
