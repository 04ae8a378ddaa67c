#pragma once
// A page sink that writes a PDF: A4 portrait, no margins, one template pixel = 0.75 pt, fonts
// embedded, text searchable. Each page is painted as it arrives; nothing of the document is
// kept but what the PDF writer itself keeps.
//
//   PdfOutput pdf(QStringLiteral("out.pdf"));
//   runPrint(report, pdf);
#include <QDateTime>
#include <QFile>
#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <memory>

#include "layout/Page.h"

namespace bp {

class PdfStampDevice;

struct PdfOptions {
    bool pdfA = false;  // PDF/A-1b, for archives
    QString title = QStringLiteral("BillPrintOrvel");
    QString creator = QStringLiteral("BillPrintOrvel");
    // When valid, the file carries this creation time instead of the clock's, and the same
    // pages and options give the same bytes. Otherwise the writer stamps the current time
    // (and a random identifier for PDF/A).
    QDateTime creationDate;
};

class PdfOutput : public PageSink {
public:
    explicit PdfOutput(const QString& fileName, PdfOptions options = {});
    // device: open for writing, or openable; it outlives this sink.
    explicit PdfOutput(QIODevice& device, PdfOptions options = {});
    ~PdfOutput() override;

    // Throw bp::Error naming the file when it cannot be written.
    void beginDocument() override;
    void addPage(Page page) override;
    void endDocument() override;

private:
    [[noreturn]] void fail(const char* what) const;

    QString target_;  // for messages
    PdfOptions options_;
    std::unique_ptr<QFile> file_;  // when writing to a named file
    QIODevice* device_ = nullptr;
    std::unique_ptr<PdfStampDevice> stamp_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    bool pageOpen_ = false;
};

}  // namespace bp
