#pragma once
// A page sink that paints each page on a QPrinter as it arrives. The printer document opens
// with the first page, so a run that makes no page hands nothing to the printer, and closes
// in endDocument: for a CUPS printer that is when the job goes to the queue. Pages outside
// the chosen page ranges are passed over.
#include <QPageRanges>
#include <QPainter>
#include <optional>
#include <string>

#include "reports/engine/Page.h"

class QPrinter;

namespace bp {

class PrinterSink : public PageSink {
public:
    explicit PrinterSink(QPrinter& printer, QPageRanges pages = {});

    // Throws bp::Error when the printer document cannot be opened or a page not started.
    void addPage(Page page) override;
    void endDocument() override;

    int pagesPrinted() const { return pagesPrinted_; }
    // After endDocument: CUPS's message (GBK) when it did not take the job.
    const std::optional<std::string>& jobRefusal() const { return jobRefusal_; }

private:
    void openDocument();

    QPrinter& printer_;
    QPainter painter_;
    QPageRanges pages_;  // empty: every page
    int pagesPrinted_ = 0;
    std::optional<std::string> jobRefusal_;
};

}  // namespace bp
