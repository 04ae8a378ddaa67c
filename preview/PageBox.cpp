/*
 * Pairs a number box with a "Page x of y" label. setPage stores the page count, and Return checks
 * the typed number against it, emitting either pageChosen or pageRefused; the box itself turns no
 * pages.
 */
#include "preview/PageBox.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

namespace bp {

PageBox::PageBox(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    box_ = new QLineEdit(this);
    box_->setObjectName(QStringLiteral("pageBox"));
    box_->setToolTip(tr("Go to page (Ctrl+G)"));
    box_->setAlignment(Qt::AlignRight);
    // QLineEdit holds back returnPressed until its validator accepts the text, so an empty box or
    // 0 doesn't reach the handler below.
    box_->setValidator(new QIntValidator(1, 999999, box_));
    box_->setFixedWidth(box_->fontMetrics().horizontalAdvance(QStringLiteral("888888")) + 12);
    row->addWidget(box_);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("pageOf"));
    row->addWidget(label_);
    connect(box_, &QLineEdit::returnPressed, this, [this] {
        bool ok = false;
        const int page = box_->text().toInt(&ok);
        // With 742 pages, 742 is chosen and 743 refused, its text selected for retyping. With no
        // pages, Return does nothing.
        if (ok && page >= 1 && page <= count_) {
            Q_EMIT pageChosen(page);
        } else if (ok && count_ > 0) {
            box_->selectAll();
            Q_EMIT pageRefused(tr("No page %1: 1 to %2").arg(page).arg(count_));
        }
    });
    setPage(0, 0);
}

QString PageBox::pageText(int current, int count) { return tr("Page %1 of %2").arg(current).arg(count); }

void PageBox::setPage(int current, int count) {
    count_ = count;
    // While the box has focus its text is left alone, so a page change can't overwrite a
    // half-typed number; the label and the limit still follow.
    if (!box_->hasFocus()) box_->setText(current > 0 ? QString::number(current) : QString());
    label_->setText(pageText(current, count));
}

void PageBox::focusBox() {
    box_->setFocus(Qt::ShortcutFocusReason);
    box_->selectAll();
}

}  // namespace bp
