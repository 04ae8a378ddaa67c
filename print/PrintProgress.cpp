#include "print/PrintProgress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QWindow>
#include <algorithm>

#include "layout/QuickRep.h"
#include "print/Display.h"
#include "print/RunRows.h"

namespace bp {
namespace {

constexpr int kFullPercent = 100;
constexpr int kMinimumWidth = 360;
// Room a window frame takes from the title: the icon, the close button and the frame itself.
constexpr int kTitleFrame = 140;
// How long the display may take to map the window before the work goes on regardless.
constexpr int kMapWaitMs = 1000;
constexpr int kMapPollMs = 5;

}  // namespace

PrintProgress::PrintProgress(const QuickRep& report, int pagesToPrint)
    : report_(&report), pagesToPrint_(pagesToPrint) {
    show();
}

PrintProgress::PrintProgress(int pagesToPrint) : pagesToPrint_(pagesToPrint) { show(); }

void PrintProgress::show() {
    if (!hasDisplay()) return;
    buildDialog();
    dialog_->show();
    // The display maps the window a little after show(); a busy run that went on at once would
    // leave it blank until then. Wait for the mapping, then paint it whole.
    QElapsedTimer waited;
    waited.start();
    while (dialog_ && !dialog_->windowHandle()->isExposed() && waited.elapsed() < kMapWaitMs) {
        QCoreApplication::processEvents();
        QThread::msleep(kMapPollMs);
    }
    if (dialog_) dialog_->repaint();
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
    // The widest text the window will show sets its size.
    dialog_->setLabelText(pagesToPrint_ > 0 ? pageOfText(pagesToPrint_, pagesToPrint_) : pageText(1));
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
    showProgress();
}

QString PrintProgress::pageText(int pageNumber) { return tr("Printing page %1").arg(pageNumber); }

QString PrintProgress::pageOfText(int pageNumber, int pageCount) {
    return tr("Printing page %1 of %2").arg(pageNumber).arg(pageCount);
}

void PrintProgress::pageDone(PageFate fate) {
    ++pagesMade_;
    if (fate == PageFate::Printed) ++pagesPrinted_;
    showProgress();
}

void PrintProgress::showProgress() {
    if (!dialog_) return;
    dialog_->setLabelText(pagesToPrint_ > 0
                              ? pageOfText(std::min(pagesPrinted_ + 1, pagesToPrint_), pagesToPrint_)
                              : pageText(pagesMade_ + 1));
    dialog_->setValue(percentDone());
}

PrintProgress::~PrintProgress() { delete dialog_.data(); }

RowHook PrintProgress::rowHook() {
    return [this] { return beforeRow(); };
}

bool PrintProgress::beforeRow() {
    if (rowsTotal_ < 0 && report_ != nullptr) rowsTotal_ = rowsOfRun(report_->report());
    if (pagesToPrint_ == kPagesNotKnown && dialog_) dialog_->setValue(percentDone());
    ++rowsDone_;
    return !cancelRequested();
}

bool PrintProgress::cancelRequested() {
    QCoreApplication::processEvents();
    cancelled_ = cancelled_ || (dialog_ && dialog_->wasCanceled());
    return cancelled_;
}

int PrintProgress::percentDone() const {
    if (pagesToPrint_ > 0) return std::min(kFullPercent - 1, pagesPrinted_ * kFullPercent / pagesToPrint_);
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
