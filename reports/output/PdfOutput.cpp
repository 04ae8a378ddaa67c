/*
 * Paints pages into a PDF through one painter that stays open for the whole document. The first
 * addPage starts the document if beginDocument has not, and endDocument closes it, or does nothing
 * when none was started.
 */
#include "reports/output/PdfOutput.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>

#include "reports/output/PagePainter.h"
#include "text/Error.h"
#include "text/Gbk.h"

namespace bp {

namespace {

// Template pixels are 1/96 inch: at this resolution the writer's unit is the template pixel.
constexpr int kTemplateDpi = 96;

}  // namespace

PdfOutput::PdfOutput(const QString& fileName, PdfOptions options)
    : target_(fileName), writer_(std::make_unique<QPdfWriter>(fileName)) {
    setUp(options);
}

// The device is borrowed, not owned, so it must stay open until the document has ended.
PdfOutput::PdfOutput(QIODevice& device, PdfOptions options)
    : target_(QStringLiteral("PDF output")), writer_(std::make_unique<QPdfWriter>(&device)) {
    setUp(options);
}

// Defined here, where QPainter is a complete type; the header only declares it.
PdfOutput::~PdfOutput() = default;

void PdfOutput::setUp(const PdfOptions& options) {
    writer_->setResolution(kTemplateDpi);
    writer_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                       QMarginsF(0, 0, 0, 0)));
    writer_->setTitle(options.title);
    writer_->setCreator(options.creator);
    if (options.pdfA) writer_->setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
}

void PdfOutput::beginDocument() {
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(writer_.get())) {
        // With no painter left, a later endDocument does nothing.
        painter_.reset();
        throw Error(unicodeToGbk(QStringLiteral("Cannot create file %1").arg(target_)));
    }
    pageOpen_ = true;  // the writer opens the first page itself
}

void PdfOutput::addPage(Page page) {
    if (!painter_) beginDocument();
    // The first page goes on the page that begin() opened; the second finds pageOpen_ false and
    // asks for a new one, so no blank page leads or trails.
    if (!pageOpen_) writer_->newPage();
    paintPage(*painter_, page);
    pageOpen_ = false;
}

void PdfOutput::endDocument() {
    if (!painter_) return;
    const bool written = painter_->end();
    painter_.reset();
    if (!written) throw Error(unicodeToGbk(QStringLiteral("Cannot write file %1").arg(target_)));
}

}  // namespace bp
