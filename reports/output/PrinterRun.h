#pragma once
// Runs of a report to a printer, as Print and the preview window's print command make them,
// and the printing of pages already made (pages loaded into the preview window).
//
// A run stopped with "Cancel" closes the printer document with the pages made, which CUPS then
// prints, and returns normally: the person chose to stop, so the job counts as done and the
// driver deletes its file. A printer that fails throws instead, and the file stays.
//
// The CUPS job is titled with the report's job title (QuickRep::jobTitle), read once BeforePrint
// has filled the report.
#include <string>
#include <vector>

#include "reports/engine/PrintRun.h"
#include "reports/output/PrintChoices.h"

class QPrinter;

namespace bp {

class QuickRep;

// A4 portrait, one copy, one-sided, all pages, automatic tray, the full page without margins.
void applyReportPrinterSettings(QPrinter& printer);

// One run (BeforePrint, pages, AfterPrint) painted on the printer, with the progress window
// when a display is present; pages outside `pages` (when not empty) are made but not printed.
// Throws bp::Error when the printer or CUPS refuses the document.
PrintRunResult printOn(QuickRep& report, QPrinter& printer, const QPageRanges& pages = {});

enum class PrintOutcome { Sent, NoPrinter };

// One run to the queue the choices name, or to the CUPS default destination. NoPrinter, raising
// no event, when the server answers and has no default destination; throws bp::Error for a
// printer error.
PrintOutcome printWithChoices(QuickRep& report, const PrintChoices& choices);

// Pages already made, printed as they are (no run, no event), titled `jobTitle` (GBK).
PrintOutcome printPages(const std::vector<Page>& pages, const std::string& jobTitle,
                        const PrintChoices& choices);

// Print: one run to the CUPS default destination with the report's own settings.
void printOnDefaultPrinter(QuickRep& report);

}  // namespace bp
