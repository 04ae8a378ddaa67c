#pragma once
// What printer set-up chose for the next print: the queue and its settings. A print run takes
// it as a value; the default value is Print's own: the CUPS default destination, one copy,
// one-sided, every page, A4.
//
//   PrintChoices choices = printChoicesOf(printerAfterDialog);
//   if (!choices.pages.isEmpty() && !choices.pages.contains(2)) { /* page 2 is left out */ }
#include <QPageRanges>
#include <QPageSize>
#include <QPrinter>
#include <QString>

namespace bp {

struct PrintChoices {
    QString printerName;  // as Qt knows it ("name" or "name/instance"); empty: the CUPS default
    int copies = 1;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
    QPageRanges pages;  // page numbers from 1; empty: every page
    QPageSize paper = QPageSize(QPageSize::A4);

    bool printsPage(int pageNumber) const { return pages.isEmpty() || pages.contains(pageNumber); }
};

// Reads what the set-up dialog left on its printer. A page range the dialog handed to CUPS as
// an option moves into `pages` and off the printer, so the pages are chosen once, by us.
PrintChoices takePrintChoices(QPrinter& printer);

// Sets the printer up for the report's pages with the choices: the full page without margins,
// portrait, automatic tray.
void applyPrintChoices(const PrintChoices& choices, QPrinter& printer);

}  // namespace bp
