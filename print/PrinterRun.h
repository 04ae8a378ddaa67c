#pragma once
// Runs of a report to a printer, as Print and the preview window's print command make them,
// and the printing of pages already made (pages loaded into the preview window).
//
// Every page is laid out first, into our own PDF; only a complete document goes to the printer,
// as one CUPS job carrying duplex and paper as job options. The chosen pages go into it, in the
// chosen order and copies (PrintedOrder.h).
// "Cancel" (or Escape) in the progress window discards the document: no page reaches the
// printer, a job already handed over is cancelled at the server, and the run fails with
// "Printing was cancelled" so the job file stays for printing again. A printer that fails
// throws too, and the file stays.
//
// A run's CUPS job is titled with the report's job title (QuickRep::jobTitle), read once the
// run has filled the report.
#include <string>
#include <vector>

#include "layout/Page.h"
#include "layout/PrintRun.h"
#include "print/PrintChoices.h"
#include "print/PrintProgress.h"

class QPrinter;

namespace bp {

class QuickRep;

// The report's own settings on a printer the set-up dialog starts from: A4 portrait, one copy,
// one-sided, all pages, automatic tray, the full page without margins. PrintChoices{} holds
// the same.
void applyReportPrinterSettings(QPrinter& printer);

enum class PrintOutcome { Sent, NoPrinter };

// Message of a print whose choices keep no page of the document.
inline constexpr const char* kNoPageChosenMessage = "None of the chosen pages is in the document";

// Where a print went: its pages to a queue as a job, or into a file.
struct PrintDelivery {
    int pages = 0;  // of one copy
    int copies = 1;
    QString printer;  // the queue, as Qt knows it; empty for a file
    int jobId = 0;
    QString file;
};

struct PrintResult {
    PrintOutcome outcome = PrintOutcome::NoPrinter;
    PrintRunResult run;      // when Sent by a run
    PrintDelivery delivery;  // when Sent
};

// One run (BeforePrint, pages, AfterPrint) with the progress window when a display is present,
// then the document to the queue the choices name, the CUPS default destination, or the chosen
// file. NoPrinter, raising no event, when the server answers and has no default destination; a
// server that does not answer throws.
// Throws bp::Error when the printer or CUPS refuses the document, when the server was lost, when
// the run was cancelled, and (kNoPageChosenMessage) when the choices keep none of its pages.
// `pagesToPrint`, when the caller knows it, is what the progress window counts.
PrintResult printWithChoices(QuickRep& report, const PrintChoices& choices,
                             int pagesToPrint = PrintProgress::kPagesNotKnown);

// Pages already made, printed as they are (no run, no event) through the same kind of job,
// titled `jobTitle` (GBK), with the same progress window and "Cancel"; the same errors.
PrintResult printPages(const std::vector<Page>& pages, const std::string& jobTitle,
                       const PrintChoices& choices);

// Print: one run to the CUPS default destination with the report's own settings. Without a
// default destination it says so in one line on stderr and returns.
void printOnDefaultPrinter(QuickRep& report);

}  // namespace bp
