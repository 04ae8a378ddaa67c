/*
 * Copies a QPrinter's settings into PrintChoices and decides from them which pages print. A page
 * must pass both the range and the page set, and the count of printed pages uses that same test,
 * so the two cannot disagree.
 */
#include "print/PrintChoices.h"

#include <QPrinter>
#include <algorithm>

#include "render/FileSuffix.h"

namespace bp {
namespace {

Duplex duplexOf(QPrinter::DuplexMode mode) {
    switch (mode) {
    case QPrinter::DuplexLongSide: return Duplex::LongEdge;
    case QPrinter::DuplexShortSide: return Duplex::ShortEdge;
    case QPrinter::DuplexAuto: return Duplex::LongEdge;  // portrait pages bind on the long edge
    case QPrinter::DuplexNone: break;
    }
    return Duplex::None;
}

// Parity is that of the page's number in the document, not its place in the range: 4-7 with Odd
// prints 5 and 7.
bool inPageSet(PageSet pageSet, int pageNumber) {
    switch (pageSet) {
    case PageSet::Odd: return pageNumber % 2 == 1;
    case PageSet::Even: return pageNumber % 2 == 0;
    case PageSet::All: break;
    }
    return true;
}

}  // namespace

bool PrintChoices::printsPage(int pageNumber) const {
    bool inRange = true;
    if (range == PageRange::FromTo) inRange = pageNumber >= firstPage && pageNumber <= lastPage;
    if (range == PageRange::List) {
        inRange = std::any_of(pageList.begin(), pageList.end(), [pageNumber](const PageSpan& span) {
            return pageNumber >= span.first && pageNumber <= span.last;
        });
    }
    return inRange && inPageSet(pageSet, pageNumber);
}

bool PrintChoices::printsPageAfter(int pageNumber) const {
    if (range == PageRange::FromTo) return pageNumber < lastPage;
    // parsePageList leaves the spans ascending and apart, so the last span holds the highest page.
    // A list filled in any other way must keep that order.
    if (range == PageRange::List) return !pageList.empty() && pageNumber < pageList.back().last;
    return true;
}

int PrintChoices::pagesPrinted(int pageCount) const {
    int printed = 0;
    // For 10 pages, the list "1,3-5" and Odd, pages 1, 3 and 5 pass, giving 3.
    for (int page = 1; page <= pageCount; ++page) printed += printsPage(page) ? 1 : 0;
    return printed;
}

PrintChoices PrintChoices::forShownPage(int shownPage) const {
    PrintChoices shown = *this;
    // Other ranges pass through unchanged. With page 7 on show, "current page" becomes 7 to 7,
    // which printsPage can test without knowing what is shown.
    if (range == PageRange::CurrentPage) {
        shown.range = PageRange::FromTo;
        shown.firstPage = shown.lastPage = shownPage;
    }
    return shown;
}

PrintChoices printChoicesOf(const QPrinter& printer, PageSet pageSet) {
    PrintChoices choices;
    // Either the file or the printer is filled in, never both; with PDF output the printer name
    // stays empty.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        choices.file = withSuffix(printer.outputFileName(), kPdfSuffix);
    else
        choices.printer = printer.printerName();
    choices.copies = printer.copyCount();
    choices.collation = printer.collateCopies() ? Collation::Collated : Collation::Uncollated;
    choices.duplex = duplexOf(printer.duplex());
    // Any other print range keeps the default, all pages. The page numbers are read only for a
    // from-to range, the one case that uses them.
    if (printer.printRange() == QPrinter::PageRange) {
        choices.range = PageRange::FromTo;
        choices.firstPage = printer.fromPage();
        choices.lastPage = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        choices.range = PageRange::CurrentPage;
    }
    choices.pageSet = pageSet;
    choices.order =
        printer.pageOrder() == QPrinter::LastPageFirst ? PageOrder::LastPageFirst : PageOrder::FirstPageFirst;
    return choices;
}

}  // namespace bp
