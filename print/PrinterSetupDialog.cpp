#include "print/PrinterSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>

#include "print/PrinterRun.h"

namespace bp {
namespace {

// The desktop dialog names its accept button "Print" and may set it again as it opens. Its
// colour mode would not reach the printer: hidden. Its printer properties (orientation,
// margins, pages per sheet, CUPS job options) would not reach the printer either, and the
// document's paper is A4 whatever is chosen there: hidden too.
void fitDialogToSetUp(QPrintDialog& dialog) {
    for (auto* buttons : dialog.findChildren<QDialogButtonBox*>()) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(PrinterSetupDialog::tr("OK"));
    }
    for (const char* name : {"colorMode", "properties"}) {
        if (auto* widget = dialog.findChild<QWidget*>(QString::fromLatin1(name))) widget->hide();
    }
}

// The page set lives in the dialog only (Qt keeps it as a CUPS option of its own engine). Greyed
// (with "Current Page" or a page list), it does not apply.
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

// The free-form "Pages" line, which Qt would keep as a CUPS option of its own engine.
QRadioButton* pageListChoice(QPrintDialog& dialog) {
    return dialog.findChild<QRadioButton*>(QStringLiteral("pagesRadioButton"));
}
QLineEdit* pageListLine(QPrintDialog& dialog) {
    return dialog.findChild<QLineEdit*>(QStringLiteral("pagesLineEdit"));
}

void showPageListChosen(QPrintDialog& dialog, const std::vector<PageSpan>& pageList) {
    QRadioButton* choice = pageListChoice(dialog);
    QLineEdit* line = pageListLine(dialog);
    if (choice == nullptr || line == nullptr) return;
    choice->setChecked(true);
    line->setText(pageListText(pageList));
}

// Reads the page set and the "Pages" line as they stand when OK is pressed. Qt would keep the
// list as a CUPS option of its own engine, which our job does not use: it is read here, with a
// message of ours for a list that cannot be read, and Qt gets "All" in its place.
class SetUpPrintDialog : public QPrintDialog {
public:
    using QPrintDialog::QPrintDialog;

    PageSet pageSet() const { return pageSet_; }
    const std::optional<std::vector<PageSpan>>& pageList() const { return pageList_; }

    void accept() override {
        const QComboBox* pageSet = pageSetBox(*this);
        pageSet_ = pageSet != nullptr && pageSet->isEnabled()
                       ? PageSet(std::clamp(pageSet->currentIndex(), 0, 2))
                       : PageSet::All;
        pageList_.reset();
        QRadioButton* choice = pageListChoice(*this);
        QLineEdit* line = pageListLine(*this);
        if (choice != nullptr && line != nullptr && choice->isChecked()) {
            pageList_ = parsePageList(line->text());
            if (!pageList_) {
                QMessageBox::warning(
                    this, windowTitle(),
                    PrinterSetupDialog::tr("\"%1\" is not a list of pages such as 1,3-5").arg(line->text()));
                return;
            }
            if (auto* all = findChild<QRadioButton*>(QStringLiteral("printAll"))) all->setChecked(true);
        }
        QPrintDialog::accept();
    }

private:
    PageSet pageSet_ = PageSet::All;
    std::optional<std::vector<PageSpan>> pageList_;
};

}  // namespace

PrinterSetupDialog::PrinterSetupDialog() : printer_(QPrinter::HighResolution) {
    applyReportPrinterSettings(printer_);
}

std::optional<PrintChoices> PrinterSetupDialog::ask(QWidget* parent, int pageCount) {
    SetUpPrintDialog dialog(&printer_, parent);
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
        if (chosen_.range == PageRange::List) showPageListChosen(dialog, chosen_.pageList);
    });
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    chosen_ = printChoicesOf(printer_, dialog.pageSet());
    if (dialog.pageList()) {
        chosen_.range = PageRange::List;
        chosen_.pageList = *dialog.pageList();
    }
    return chosen_;
}

}  // namespace bp
