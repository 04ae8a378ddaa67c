#include "preview/MakingPagesNote.h"

#include <QLabel>
#include <QStatusBar>
#include <algorithm>
#include <cmath>

#include "layout/QuickRep.h"
#include "print/RunRows.h"

namespace bp {

MakingPagesNote::MakingPagesNote(QStatusBar& bar, const QuickRep& report)
    : report_(report), label_(new QLabel(&bar)) {
    label_->setObjectName(QStringLiteral("makingPages"));
    label_->setText(text(1, 0));
    bar.addWidget(label_);
}

MakingPagesNote::~MakingPagesNote() { finish(); }

void MakingPagesNote::beforeRow(int pagesMade) {
    // The text changes only with a page: a row costs a few comparisons, not a repaint.
    const bool firstRow = rowsTotal_ < 0;
    if (firstRow) rowsTotal_ = rowsOfRun(report_.report());
    const bool newPage = pagesMade != pagesMade_;
    if (newPage) {
        // The row before this one closed the page and went on the next.
        pagesMade_ = pagesMade;
        rowsOnPagesMade_ = std::max(rowsDone_ - 1, 1);
    }
    ++rowsDone_;
    if (label_ && (firstRow || newPage))
        label_->setText(text(pagesMade_ + 1, pagesExpected(pagesMade_, rowsOnPagesMade_, rowsTotal_)));
}

void MakingPagesNote::finish() { delete label_.data(); }

QString MakingPagesNote::text(int pageBeingMade, int pagesExpected) {
    if (pagesExpected <= 0) return tr("Making pages: %1").arg(pageBeingMade);
    return tr("Making pages: %1 of about %2").arg(pageBeingMade).arg(pagesExpected);
}

int MakingPagesNote::pagesExpected(int pagesMade, int rowsOnThem, int rowsTotal) {
    if (pagesMade <= 0 || rowsOnThem <= 0 || rowsTotal <= 0) return 0;
    const double perRow = double(pagesMade) / rowsOnThem;
    // At least the page being made.
    return std::max(pagesMade + 1, int(std::ceil(perRow * rowsTotal)));
}

}  // namespace bp
