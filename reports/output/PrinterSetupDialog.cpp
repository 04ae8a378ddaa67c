#include "reports/output/PrinterSetupDialog.h"

#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>

#include "reports/output/PrinterRun.h"

namespace bp {
namespace {

// The desktop dialog names its accept button "Print" and may set it again as it opens. Its
// free-form "Pages" line (a CUPS option) refuses every value in this Qt; the "Pages from ... to"
// choice stays and works.
void fitDialogToSetUp(QPrintDialog& dialog) {
    for (auto* buttons : dialog.findChildren<QDialogButtonBox*>()) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
    }
    for (const char* name : {"pagesRadioButton", "pagesLineEdit"}) {
        if (auto* widget = dialog.findChild<QWidget*>(QString::fromLatin1(name))) widget->hide();
    }
}

}  // namespace

PrinterSetupDialog::PrinterSetupDialog() : printer_(QPrinter::HighResolution) {
    applyReportPrinterSettings(printer_);
}

std::optional<PrintChoices> PrinterSetupDialog::ask(QWidget* parent, int pageCount) {
    QPrintDialog dialog(&printer_, parent);
    dialog.setWindowTitle(QString::fromLatin1(kTitle));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    // Without the bounds every page range would be out of range.
    dialog.setMinMax(1, std::max(1, pageCount));
    fitDialogToSetUp(dialog);
    QTimer::singleShot(0, &dialog, [&dialog] { fitDialogToSetUp(dialog); });
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return printChoicesOf(printer_);
}

}  // namespace bp
