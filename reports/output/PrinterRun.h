#pragma once
// Runs of a report to a printer, as Print and the preview window's print command make them.
//
// The run lays every page out first, into our own PDF; only a complete document goes to the
// printer, as one CUPS job carrying the print choices as job options. "Cancel" (or Escape) in
// the progress window discards the document: no page reaches the printer, a job already
// handed over is cancelled at the server, and the run fails with "Printing was cancelled" so
// the job file stays for printing again. A printer that fails throws too, and the file stays.
#include "reports/engine/PrintRun.h"
#include "reports/output/PrintChoices.h"

class QPrinter;

namespace bp {

class QuickRep;

// The report's own settings on a printer the set-up dialog starts from: A4 portrait, one copy,
// one-sided, all pages, automatic tray, the full page without margins. PrintChoices{} holds
// the same.
void applyReportPrinterSettings(QPrinter& printer);

// One run (BeforePrint, pages, AfterPrint) with the progress window when a display is
// present, then the document to the chosen queue (or file). Throws bp::Error when the printer
// or CUPS refuses the document, when the server was lost, and when the run was cancelled.
PrintRunResult printWithChoices(QuickRep& report, const PrintChoices& choices);

// Print: one run to the CUPS default destination. Returns at once, raising no event, when
// the server answers and has no default destination; throws bp::Error for a printer error.
void printOnDefaultPrinter(QuickRep& report);

}  // namespace bp
