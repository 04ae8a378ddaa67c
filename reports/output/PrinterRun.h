#pragma once
// Runs of a report to a printer, as Print and the preview window's print command make them.
//
// A run stopped with "Cancel" closes the printer document with the pages made, which CUPS then
// prints, and returns normally: the person chose to stop, so the job counts as done and the
// driver deletes its file. A printer that fails throws instead, and the file stays.
#include "reports/engine/PrintRun.h"

class QPrinter;

namespace bp {

class QuickRep;

// A4 portrait, one copy, one-sided, all pages, automatic tray, the full page without margins.
void applyReportPrinterSettings(QPrinter& printer);

// One run (BeforePrint, pages, AfterPrint) painted on the printer, with the progress window
// when a display is present. Throws bp::Error when the printer or CUPS refuses the document.
PrintRunResult printOn(QuickRep& report, QPrinter& printer);

// Print: one run to the CUPS default destination. Returns at once, raising no event, when
// the server answers and has no default destination; throws bp::Error for a printer error.
void printOnDefaultPrinter(QuickRep& report);

}  // namespace bp
