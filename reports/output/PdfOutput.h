#pragma once
// A page sink that writes a PDF: A4 portrait, no margins, one template pixel = 0.75 pt, fonts
// embedded, text searchable. Each page is painted as it arrives; nothing of the document is
// kept but what the PDF writer itself keeps.
//
//   PdfOutput pdf(QStringLiteral("out.pdf"));
//   runPrint(report, pdf);
#include <QIODevice>
#include <QPdfWriter>
#include <QString>
#include <memory>

#include "reports/engine/Page.h"

class QPainter;

namespace bp {

struct PdfOptions {
    bool pdfA = false;  // PDF/A-1b, for archives
    QString title = QStringLiteral("BillPrintOrvel");
    QString creator = QStringLiteral("BillPrintOrvel");
};

class PdfOutput : public PageSink {
public:
    explicit PdfOutput(const QString& fileName, PdfOptions options = {});
    explicit PdfOutput(QIODevice& device, PdfOptions options = {});
    ~PdfOutput() override;

    // Throws bp::Error when the file cannot be written.
    void beginDocument() override;
    void addPage(Page page) override;
    void endDocument() override;

private:
    void setUp(const PdfOptions& options);

    QString target_;  // for messages
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    bool pageOpen_ = false;
};

}  // namespace bp
