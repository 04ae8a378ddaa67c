/*
 * Draws the pages of a report on a QPrinter with one QPainter that stays active from the first
 * accepted page until endDocument. The count of painted pages tells addPage whether to open the
 * document or ask for a new sheet. endDocument must follow the last page.
 */
#include "reports/output/PrinterSink.h"

#include <QPrinter>

#include "reports/output/CupsQueue.h"
#include "reports/output/PagePainter.h"
#include "text/Error.h"
#include "text/Gbk.h"

namespace bp {
namespace {

constexpr double kTemplateDpi = 96.0;

std::string printerLabel(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat) return unicodeToGbk(printer.outputFileName());
    return unicodeToGbk(printer.printerName());
}

}  // namespace

PrinterSink::PrinterSink(QPrinter& printer, QPageRanges pages)
    : printer_(printer), pages_(std::move(pages)) {}

void PrinterSink::openDocument() {
    if (!painter_.begin(&printer_))
        throw Error("Cannot start printing on " + printerLabel(printer_));
}

void PrinterSink::addPage(Page page) {
    if (!pages_.isEmpty() && !pages_.contains(page.number)) return;
    if (pagesPrinted_ == 0) {
        openDocument();
    } else if (!printer_.newPage()) {
        throw Error("Cannot start a new page on " + printerLabel(printer_));
    }
    // Template pixels are 1/96 inch; the printer's device pixels are 1/resolution inch.
    const double scale = printer_.resolution() / kTemplateDpi;
    // At 600 dpi the scale is 6.25; without save and restore the next page would multiply it again
    // and draw at about 39.
    painter_.save();
    painter_.scale(scale, scale);
    paintPage(painter_, page);
    painter_.restore();
    ++pagesPrinted_;
}

void PrinterSink::endDocument() {
    if (!painter_.isActive()) return;
    painter_.end();
    if (printer_.outputFormat() == QPrinter::NativeFormat) jobRefusal_ = lastJobRefusal();
}

}  // namespace bp
