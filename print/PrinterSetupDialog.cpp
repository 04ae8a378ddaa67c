#include "print/PrinterSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "print/PrinterRun.h"

namespace bp {
namespace {

// The desktop dialog names its accept button "Print" and may set it again as it opens. Its
// free-form "Pages" line (a CUPS option) refuses every value in this Qt, and its colour mode
// would not reach the printer: both are hidden. The "Pages from ... to" choice stays. Its
// printer properties (orientation, margins, pages per sheet, CUPS job options) would not reach
// the printer either, and the document's paper is A4 whatever is chosen there: hidden too.
void fitDialogToSetUp(QPrintDialog& dialog) {
    for (auto* buttons : dialog.findChildren<QDialogButtonBox*>()) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(PrinterSetupDialog::tr("OK"));
    }
    for (const char* name : {"pagesRadioButton", "pagesLineEdit", "colorMode", "properties"}) {
        if (auto* widget = dialog.findChild<QWidget*>(QString::fromLatin1(name))) widget->hide();
    }
}

// The page set lives in the dialog only (Qt keeps it as a CUPS option of its own engine).
QComboBox* pageSetBox(QPrintDialog& dialog) {
    return dialog.findChild<QComboBox*>(QStringLiteral("pageSetCombo"));
}

// The dialog opens on the printer's queue even when the last choice was a file: show the file.
void showFileChosen(QPrintDialog& dialog, const QString& file) {
    auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
    auto* fileName = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    if (printers == nullptr || fileName == nullptr || printers->count() == 0) return;
    printers->setCurrentIndex(printers->count() - 1);  // "Print to File (PDF)" comes last
    fileName->setText(file);
}

}  // namespace

PrinterSetupDialog::PrinterSetupDialog() : printer_(QPrinter::HighResolution) {
    applyReportPrinterSettings(printer_);
}

std::optional<PrintChoices> PrinterSetupDialog::ask(QWidget* parent, int pageCount) {
    QPrintDialog dialog(&printer_, parent);
    dialog.setWindowTitle(tr("Printer set-up"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    // Without the bounds every page range would be out of range.
    dialog.setMinMax(1, std::max(1, pageCount));
    fitDialogToSetUp(dialog);
    // The dialog sets its widgets from the printer as it opens: what was chosen goes on after.
    QTimer::singleShot(0, &dialog, [this, &dialog] {
        fitDialogToSetUp(dialog);
        if (!chosen_.file.isEmpty()) showFileChosen(dialog, chosen_.file);
        if (QComboBox* pageSet = pageSetBox(dialog)) pageSet->setCurrentIndex(int(chosen_.pageSet));
    });
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QComboBox* pageSet = pageSetBox(dialog);
    chosen_ = printChoicesOf(
        printer_, pageSet != nullptr ? PageSet(std::clamp(pageSet->currentIndex(), 0, 2)) : PageSet::All);
    return chosen_;
}

}  // namespace bp
