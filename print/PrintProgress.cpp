#include "print/PrintProgress.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>

#include "layout/MemoryTable.h"
#include "layout/QuickRep.h"
#include "print/Display.h"

namespace bp {
namespace {

constexpr int kFullPercent = 100;
constexpr int kMinimumWidth = 360;
// Room a window frame takes from the title: the icon, the close button and the frame itself.
constexpr int kTitleFrame = 140;

// The rows the run will print: those of the tables bound to its sub-detail bands.
int boundTableRows(const ReportTemplate& report) {
    int rows = 0;
    for (const Band& band : report.bands) {
        if (band.kind != BandKind::SubDetail) continue;
        const std::shared_ptr<MemoryTable> table = band.dataSet.lock();
        rows += (table && table->isOpen()) ? std::max(table->rowCount(), 1) : 1;
    }
    return rows;
}

}  // namespace

PrintProgress::PrintProgress(const QuickRep& report) : report_(report) {
    if (!hasDisplay()) return;
    buildDialog();
    dialog_->show();
    QCoreApplication::processEvents();
}

void PrintProgress::buildDialog() {
    // A dialog of its own kind: a title and a close button (which cancels), nothing to resize.
    dialog_ = new QProgressDialog(
        nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog_->setWindowTitle(QString::fromLatin1(kTitle));
    auto* bar = new QProgressBar(dialog_);
    bar->setTextVisible(true);
    bar->setFormat(QStringLiteral("%p %"));
    bar->setAlignment(Qt::AlignCenter);
    dialog_->setBar(bar);
    dialog_->setLabelText(pageText(1));
    dialog_->setCancelButtonText(QString::fromLatin1(kCancelText));
    dialog_->setRange(0, kFullPercent);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setMinimumDuration(0);
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setValue(0);
    const int titleWidth = dialog_->fontMetrics().horizontalAdvance(dialog_->windowTitle()) + kTitleFrame;
    const QSize hint = dialog_->sizeHint();
    dialog_->setFixedSize(std::max({kMinimumWidth, titleWidth, hint.width()}), hint.height());
}

QString PrintProgress::pageText(int pageNumber) { return tr("Printing page %1").arg(pageNumber); }

void PrintProgress::pageStarted(int pageNumber) {
    if (dialog_) dialog_->setLabelText(pageText(pageNumber));
}

PrintProgress::~PrintProgress() { delete dialog_.data(); }

RowHook PrintProgress::rowHook() {
    return [this] { return beforeRow(); };
}

bool PrintProgress::beforeRow() {
    if (rowsTotal_ < 0) rowsTotal_ = boundTableRows(report_.report());
    if (dialog_) dialog_->setValue(percentDone());
    ++rowsDone_;
    return !cancelRequested();
}

bool PrintProgress::cancelRequested() {
    QCoreApplication::processEvents();
    cancelled_ = cancelled_ || (dialog_ && dialog_->wasCanceled());
    return cancelled_;
}

int PrintProgress::percentDone() const {
    if (rowsTotal_ <= 0) return 0;
    return std::min(kFullPercent - 1, rowsDone_ * kFullPercent / rowsTotal_);
}

bool PrintProgress::cancelled() const { return cancelled_; }

void PrintProgress::finish() {
    if (!dialog_ || cancelled_) return;
    dialog_->setValue(kFullPercent);
    QCoreApplication::processEvents();
}

}  // namespace bp
