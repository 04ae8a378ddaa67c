#pragma once
// The preview window's printer set-up and print. What is printed is what is shown: with the
// job's own pages on show, Print is a new run of the same report to the printer; with loaded
// pages on show, those pages go as they are. Before anything runs, choices that keep none of
// the shown pages are refused, and a file to print into that exists already is replaced only
// when the operator says so. Every print ends with a line saying where its pages went.
#include <QCoreApplication>
#include <QString>
#include <vector>

#include "layout/Page.h"
#include "print/PrintChoices.h"
#include "print/PrinterSetupDialog.h"

class QWidget;

namespace bp {

class QuickRep;

// What the window shows when Print is chosen.
struct ShownPages {
    const std::vector<Page>& pages;
    QString loadedFile;   // empty while the job's own pages are shown
    int currentPage = 0;  // from 1
};

class PreviewPrinting {
    Q_DECLARE_TR_FUNCTIONS(PreviewPrinting)
public:
    static constexpr const char* kNoPrinterMessage = "No printer is installed";

    explicit PreviewPrinting(QuickRep& report) : report_(report) {}

    // The set-up dialog over `window` for a document of `pageCount` pages.
    void setUp(QWidget* window, int pageCount);
    const PrintChoices& choices() const { return choices_; }

    // Prints `shown`; the status line: where the pages went, that no printer is installed, or
    // that nothing was printed since the operator kept the file. Throws bp::Error when refused
    // or failed.
    QString print(QWidget* window, const ShownPages& shown);

private:
    bool mayWriteFile(QWidget* window, const QString& file) const;

    QuickRep& report_;
    PrinterSetupDialog dialog_;
    PrintChoices choices_;
};

}  // namespace bp
