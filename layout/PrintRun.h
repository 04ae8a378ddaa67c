#pragma once
// One print run: raises BeforePrint, lays the bands out page by page and hands each finished
// page to the sink. Pages are built one at a time, so a long run never holds the document.
#include <functional>

#include "layout/Page.h"

namespace bp {

class QuickRep;

// Called before each table row; returning false stops the run there (Cancel, preview closed).
using RowHook = std::function<bool()>;

struct PrintRunResult {
    int pageCount = 0;
    bool stopped = false;             // the row hook stopped it
    bool printReportCleared = false;  // BeforePrint cleared its flag: no output at all
};

// Whether the run ends by raising the report's AfterPrint (runs to the printer only).
enum class AfterPrint { Skip, Raise };

// Errors from BeforePrint pass before any page; errors while bands print end the run after
// the sink's endDocument with the pages made so far, then pass on.
PrintRunResult runPrint(QuickRep& report, PageSink& sink, const RowHook& rowHook = {},
                        AfterPrint afterPrint = AfterPrint::Skip);

}  // namespace bp
