/*
 * Turns the state of a QPrinter into plain print choices.
 */
#include "reports/output/PrintChoices.h"

#include <QPrinter>

namespace bp {
namespace {

Duplex duplexOf(QPrinter::DuplexMode mode) {
    switch (mode) {
    case QPrinter::DuplexLongSide: return Duplex::LongEdge;
    case QPrinter::DuplexShortSide: return Duplex::ShortEdge;
    case QPrinter::DuplexAuto: return Duplex::LongEdge;  // portrait pages bind on the long edge
    case QPrinter::DuplexNone: break;
    }
    // Reached for one-sided printing and for a value outside the enumeration.
    return Duplex::None;
}

}  // namespace

PrintChoices printChoicesOf(const QPrinter& printer) {
    PrintChoices choices;
    // Just one of file and printer is filled in; the other stays empty.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        choices.file = printer.outputFileName();
    else
        choices.printer = printer.printerName();
    choices.copies = printer.copyCount();
    choices.duplex = duplexOf(printer.duplex());
    // Without a chosen range both ends stay 0, which means all pages. With 2 to 4, printsPage(3)
    // is true and printsPage(5) false.
    if (printer.printRange() == QPrinter::PageRange) {
        choices.firstPage = printer.fromPage();
        choices.lastPage = printer.toPage();
    }
    choices.paper = printer.pageLayout().pageSize().id();
    return choices;
}

}  // namespace bp
