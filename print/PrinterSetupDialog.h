#pragma once
// Printer set-up: the desktop's print dialog, asking which printer (or PDF file) and settings
// (copies, collation, duplex, pages, page set, order, paper) the next print uses. It prints
// nothing itself, so its button says "OK"; reopened, it shows what the next print will do.
#include <QCoreApplication>
#include <QPrinter>
#include <optional>

#include "print/PrintChoices.h"

class QWidget;

namespace bp {

class PrinterSetupDialog {
    Q_DECLARE_TR_FUNCTIONS(PrinterSetupDialog)
public:
    // The choices the dialog shows first: the report's own settings on the default printer.
    PrinterSetupDialog();

    // Runs the dialog over `parent` for a document of `pageCount` pages; the choices made, or
    // nothing when it was cancelled. A later call shows what was chosen before.
    std::optional<PrintChoices> ask(QWidget* parent, int pageCount);

private:
    QPrinter printer_;
    PrintChoices chosen_;
};

}  // namespace bp
