/*
 * Paints report pages into a PDF through Qt's writer, to a named file or a caller's device. The
 * painter marks whether a document is open: addPage begins one when there is none, and endDocument
 * does nothing without it. Output passes from painter to writer, through the stamp device when a
 * creation date is set, to the target; endDocument finishes them in that order, so that late write
 * failures are still reported.
 */
#include "tests/reference/PdfOutput.h"

#include <QPageLayout>
#include <QPageSize>

#include "layout/TemplateUnits.h"
#include "render/PagePainter.h"
#include "tests/reference/PdfStampDevice.h"
#include "text/Error.h"
#include "text/Gbk.h"

namespace bp {

namespace {

// Template pixels are 1/96 inch: at this resolution the writer's unit is the template pixel.

}  // namespace

PdfOutput::PdfOutput(const QString& fileName, PdfOptions options)
    : target_(fileName), options_(std::move(options)), file_(std::make_unique<QFile>(fileName)) {
    device_ = file_.get();
}

PdfOutput::PdfOutput(QIODevice& device, PdfOptions options)
    : target_(QStringLiteral("PDF output")), options_(std::move(options)), device_(&device) {}

// Defaulted here, where PdfStampDevice is a complete type, as its unique_ptr needs to delete it.
PdfOutput::~PdfOutput() = default;

void PdfOutput::fail(const char* what) const {
    throw Error(unicodeToGbk(QStringLiteral("%1 %2").arg(QLatin1String(what), target_)));
}

void PdfOutput::beginDocument() {
    if (!device_->isOpen() && !device_->open(QIODevice::WriteOnly)) fail("Cannot create file");
    QIODevice* out = device_;
    if (options_.creationDate.isValid()) {
        stamp_ = std::make_unique<PdfStampDevice>(*device_, options_.creationDate);
        stamp_->open(QIODevice::WriteOnly);
        out = stamp_.get();
    }
    writer_ = std::make_unique<QPdfWriter>(out);
    writer_->setResolution(kTemplateDpi);
    writer_->setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    writer_->setTitle(options_.title);
    writer_->setCreator(options_.creator);
    if (options_.pdfA) writer_->setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(writer_.get())) {
        // Without a painter, a later endDocument returns at once instead of finishing a document
        // that never began.
        painter_.reset();
        fail("Cannot create file");
    }
    pageOpen_ = true;  // the writer opens the first page itself
}

void PdfOutput::addPage(Page page) {
    if (!painter_) beginDocument();
    if (!pageOpen_) writer_->newPage();
    paintPage(*painter_, page);
    // newPage waits until another page arrives, so the document does not end in an empty one.
    pageOpen_ = false;
}

void PdfOutput::endDocument() {
    if (!painter_) return;
    bool written = painter_->end();
    painter_.reset();
    writer_.reset();
    if (stamp_) {
        stamp_->close();
        written = written && !stamp_->failed();
    }
    if (file_) {
        if (file_->isOpen()) {
            // flush stands first so that it runs even after an earlier step has failed.
            written = file_->flush() && written;
            file_->close();
        }
        written = written && file_->error() == QFileDevice::NoError;
    }
    if (!written) fail("Cannot write file");
}

}  // namespace bp
