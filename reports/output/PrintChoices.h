#pragma once
// What a print run is told about the printer: the report's own settings by default, or what
// the printer set-up dialog chose. Each choice goes to CUPS as a job option.
#include <QPageSize>
#include <QString>

class QPrinter;

namespace bp {

enum class Duplex { None, LongEdge, ShortEdge };

struct PrintChoices {
    QString printer;  // "name" or "name/instance"; empty: the CUPS default destination
    QString file;     // set-up's "print to file": the PDF is written there instead
    int copies = 1;
    Duplex duplex = Duplex::None;
    int firstPage = 0, lastPage = 0;  // from 1; both 0: all pages
    QPageSize::PageSizeId paper = QPageSize::A4;

    bool allPages() const { return firstPage == 0 && lastPage == 0; }
};

// What the printer set-up dialog left on its printer.
PrintChoices printChoicesOf(const QPrinter& printer);

}  // namespace bp
