#include "reports/output/PrintChoices.h"

#include <QPageLayout>
#include <QPrintEngine>
#include <QStringList>

namespace bp {
namespace {

const QString kCupsPageRanges = QStringLiteral("page-ranges");
// Qt's CUPS engine keeps the CUPS options under this private key (qcups_p.h: PPK_CupsOptions).
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// The CUPS options on a printer are a flat list of name, value, name, value...
QPageRanges takeCupsPageRanges(QPrinter& printer) {
    QPrintEngine* engine = printer.printEngine();
    if (engine == nullptr) return {};
    QStringList options = engine->property(kCupsOptions).toStringList();
    QPageRanges ranges;
    for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
        if (options[i] != kCupsPageRanges) continue;
        ranges = QPageRanges::fromString(options[i + 1]);
        options.remove(i, 2);
        engine->setProperty(kCupsOptions, options);
        break;
    }
    return ranges;
}

QPageRanges rangesOf(QPrinter& printer) {
    if (QPageRanges cups = takeCupsPageRanges(printer); !cups.isEmpty()) return cups;
    if (printer.printRange() != QPrinter::PageRange) return {};
    if (!printer.pageRanges().isEmpty()) return printer.pageRanges();
    QPageRanges ranges;
    if (printer.fromPage() > 0) ranges.addRange(printer.fromPage(), std::max(printer.fromPage(), printer.toPage()));
    return ranges;
}

}  // namespace

PrintChoices takePrintChoices(QPrinter& printer) {
    PrintChoices choices;
    if (printer.outputFormat() == QPrinter::NativeFormat) choices.printerName = printer.printerName();
    choices.copies = std::max(1, printer.copyCount());
    choices.duplex = printer.duplex();
    choices.pages = rangesOf(printer);
    choices.paper = printer.pageLayout().pageSize();
    return choices;
}

void applyPrintChoices(const PrintChoices& choices, QPrinter& printer) {
    printer.setPageSize(choices.paper);
    printer.setPageOrientation(QPageLayout::Portrait);
    // Full-page mode first: only there may the margins go below the printer's hardware margins.
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setCopyCount(choices.copies);
    printer.setDuplex(choices.duplex);
    // We choose the pages ourselves: the printer gets every page we hand it.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setPageRanges({});
    printer.setPaperSource(QPrinter::Auto);
}

}  // namespace bp
