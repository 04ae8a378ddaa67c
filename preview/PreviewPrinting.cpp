#include "preview/PreviewPrinting.h"

#include <QFileInfo>
#include <QMessageBox>
#include <optional>
#include <string>

#include "print/PrinterRun.h"
#include "text/Error.h"
#include "text/Gbk.h"

namespace bp {
namespace {

QString whereTheyWent(const PrintDelivery& delivery) {
    QString pages = delivery.pages == 1 ? PreviewPrinting::tr("1 page")
                                        : PreviewPrinting::tr("%1 pages").arg(delivery.pages);
    if (delivery.copies > 1) pages = PreviewPrinting::tr("%1 copies of %2").arg(delivery.copies).arg(pages);
    if (!delivery.file.isEmpty()) return PreviewPrinting::tr("Saved %1 to %2").arg(pages, delivery.file);
    return PreviewPrinting::tr("Sent %1 to %2 as job %3").arg(pages, delivery.printer).arg(delivery.jobId);
}

}  // namespace

void PreviewPrinting::setUp(QWidget* window, int pageCount) {
    if (std::optional<PrintChoices> chosen = dialog_.ask(window, pageCount)) choices_ = *chosen;
}

bool PreviewPrinting::mayWriteFile(QWidget* window, const QString& file) const {
    if (file.isEmpty() || !QFileInfo::exists(file)) return true;
    return QMessageBox::question(window, tr("Print to file"),
                                 tr("%1 already exists. Replace it?").arg(file)) == QMessageBox::Yes;
}

QString PreviewPrinting::print(QWidget* window, const ShownPages& shown) {
    const PrintChoices choices = choices_.forShownPage(shown.currentPage);
    const int pageCount = int(shown.pages.size());
    const int pagesToPrint = choices.pagesPrinted(pageCount);
    if (pagesToPrint == 0)
        throw Error("None of the pages chosen in Printer set-up is among the " + std::to_string(pageCount) +
                    " pages shown");
    if (!mayWriteFile(window, choices.file)) return tr("Nothing printed: %1 was kept").arg(choices.file);
    const PrintResult printed =
        shown.loadedFile.isEmpty()
            ? printWithChoices(report_, choices, pagesToPrint)
            : printPages(shown.pages, unicodeToGbk(QFileInfo(shown.loadedFile).fileName()), choices);
    if (printed.outcome == PrintOutcome::NoPrinter) return QString::fromLatin1(kNoPrinterMessage);
    return whereTheyWent(printed.delivery);
}

}  // namespace bp
