#pragma once
// What a print run is told about the printer: the report's own settings by default (the CUPS
// default destination, one copy, one-sided, every page, A4), or what the printer set-up dialog
// chose. Duplex and paper go to CUPS as job options; which pages print, in what order and how
// many copies, collated or not, is ours to honour: the document holds just that, so a queue
// that passes the PDF through untouched prints them too.
#include <QPageSize>
#include <QString>
#include <vector>

#include "print/PageList.h"

class QPrinter;

namespace bp {

enum class Duplex { None, LongEdge, ShortEdge };
enum class PageSet { All, Odd, Even };
enum class PageOrder { FirstPageFirst, LastPageFirst };
enum class Collation { Collated, Uncollated };
enum class PageRange { All, FromTo, List, CurrentPage };

struct PrintChoices {
    QString printer;  // as Qt knows it ("name" or "name/instance"); empty: the CUPS default
    QString file;     // set-up's "print to file": the PDF is written there instead
    int copies = 1;
    Collation collation = Collation::Collated;
    Duplex duplex = Duplex::None;
    PageRange range = PageRange::All;
    int firstPage = 0, lastPage = 0;  // from 1, with PageRange::FromTo
    std::vector<PageSpan> pageList;   // with PageRange::List
    PageSet pageSet = PageSet::All;
    PageOrder order = PageOrder::FirstPageFirst;
    QPageSize::PageSizeId paper = QPageSize::A4;

    bool allPages() const { return range == PageRange::All && pageSet == PageSet::All; }
    // Page numbers from 1. Call forShownPage first: "current page" is known only then.
    bool printsPage(int pageNumber) const;
    // Whether any page after `pageNumber` prints.
    bool printsPageAfter(int pageNumber) const;
    // How many of the pages 1..pageCount print.
    int pagesPrinted(int pageCount) const;
    // These choices for a print made while page `shownPage` is on show: "current page" becomes
    // a range of that page.
    PrintChoices forShownPage(int shownPage) const;
};

// What the printer set-up dialog left on its printer. Its page set ("odd pages", "even pages")
// is not kept on the printer; the dialog passes it in. The paper stays the document's A4: the
// pages are laid out on it, and set-up offers no other.
PrintChoices printChoicesOf(const QPrinter& printer, PageSet pageSet = PageSet::All);

}  // namespace bp
