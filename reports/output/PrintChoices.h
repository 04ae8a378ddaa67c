#pragma once
// What a print run is told about the printer: the report's own settings by default (the CUPS
// default destination, one copy, one-sided, every page, A4), or what the printer set-up dialog
// chose. Copies, duplex and paper go to CUPS as job options; the page range is ours to honour:
// only the chosen pages go into the document, so a queue that passes the PDF through untouched
// prints them too.
#include <QPageSize>
#include <QString>

class QPrinter;

namespace bp {

enum class Duplex { None, LongEdge, ShortEdge };

struct PrintChoices {
    QString printer;  // as Qt knows it ("name" or "name/instance"); empty: the CUPS default
    QString file;     // set-up's "print to file": the PDF is written there instead
    int copies = 1;
    Duplex duplex = Duplex::None;
    int firstPage = 0, lastPage = 0;  // from 1; both 0: all pages
    QPageSize::PageSizeId paper = QPageSize::A4;

    bool allPages() const { return firstPage == 0 && lastPage == 0; }
    bool printsPage(int pageNumber) const {
        return allPages() || (pageNumber >= firstPage && pageNumber <= lastPage);
    }
};

// What the printer set-up dialog left on its printer.
PrintChoices printChoicesOf(const QPrinter& printer);

}  // namespace bp
