#pragma once
// Our PDF of the page model, made in memory: for the printer, which gets only a complete
// document, and for the preview's Save as PDF.
#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <vector>

#include "layout/Page.h"
#include "pdf/PdfWriter.h"

namespace bp {

class PdfBytesOutput : public PageSink {
public:
    PdfBytesOutput();

    void describeDocument(const DocumentFacts& facts) override { pdf_.describeDocument(facts); }
    void beginDocument() override { pdf_.beginDocument(); }
    void addPage(Page page) override { pdf_.addPage(std::move(page)); }
    void endDocument() override { pdf_.endDocument(); }

    // The whole file once endDocument has run.
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
    QBuffer buffer_;
    pdf::ExportResources resources_;
    pdf::PdfWriter pdf_;
};

// Pages kept from a run, under the title and language they were made with.
QByteArray pdfOfPages(const std::vector<Page>& pages, const DocumentFacts& facts);

// Writes the file whole or not at all; throws bp::Error naming it.
void writePdfFile(const QString& fileName, const QByteArray& pdf);

}  // namespace bp
