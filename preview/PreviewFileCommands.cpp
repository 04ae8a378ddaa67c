// The preview window's file commands: save and load its pages, save them as PDF, and the file
// dialogs that ask for the names.
#include "preview/PreviewWindow.h"

#include <QFileDialog>
#include <QFileInfo>

#include "layout/QuickRep.h"
#include "preview/CommandErrors.h"
#include "preview/FindBar.h"
#include "preview/PagesLoading.h"
#include "preview/ThumbnailsPanel.h"
#include "render/FileSuffix.h"
#include "render/PageFile.h"
#include "render/PdfBytes.h"
#include "text/Error.h"
#include "text/Gbk.h"

namespace bp {
namespace {

QString pagesFilter() { return PreviewWindow::tr("Saved pages (*.bppages)"); }
QString pdfFilter() { return PreviewWindow::tr("PDF files (*.pdf)"); }

}  // namespace

void PreviewWindow::savePagesTo(const QString& fileName) {
    reportingErrors([&] { savePages(withSuffix(fileName, kPagesSuffix), pages_); });
}

void PreviewWindow::loadPagesFrom(const QString& fileName) {
    reportingErrors([&] {
        std::optional<std::vector<Page>> loaded = loadPagesShowingProgress(this, fileName);
        if (!loaded) return;
        pages_ = std::move(*loaded);
        loadedFile_ = fileName;
        textIndex_.clear();
        thumbnails_->pagesReplaced();
        updateTitle();
        showPageAt(0);
        if (!findBar_->isHidden()) findText(findBar_->text());
    });
}

void PreviewWindow::saveAsPdfTo(const QString& fileName) {
    reportingErrors([&] {
        if (pages_.empty()) throw Error(kNoPagesMessage);
        writePdfFile(withSuffix(fileName, kPdfSuffix), pdfOfPages(pages_, shownDocument()));
    });
}

QString PreviewWindow::suggestedFileName(const char* suffix) const {
    // The document and the customer, as the job's title names them, or the loaded file's name.
    QString name = loadedFile_.isEmpty() ? gbkToUnicode(report_.jobTitle()).trimmed()
                                         : QFileInfo(loadedFile_).completeBaseName();
    // The title comes from the job file: it names a file, never a folder.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return name.isEmpty() ? QString() : withSuffix(name, suffix);
}

void PreviewWindow::askAndSavePages() {
    const QString fileName =
        QFileDialog::getSaveFileName(this, tr("Save pages"), suggestedFileName(kPagesSuffix), pagesFilter());
    if (!fileName.isEmpty()) savePagesTo(fileName);
}

void PreviewWindow::askAndLoadPages() {
    const QString fileName = QFileDialog::getOpenFileName(this, tr("Load pages"), {}, pagesFilter());
    if (!fileName.isEmpty()) loadPagesFrom(fileName);
}

void PreviewWindow::askAndSaveAsPdf() {
    const QString fileName =
        QFileDialog::getSaveFileName(this, tr("Save as PDF"), suggestedFileName(kPdfSuffix), pdfFilter());
    if (!fileName.isEmpty()) saveAsPdfTo(fileName);
}

}  // namespace bp
