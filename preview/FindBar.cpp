/*
 * Builds a search bar that does no searching itself: it turns typing, clicks and keys into signals
 * and shows whatever count text it is handed. The buttons and the event filter on the text box
 * lead to the same stepRequested signal and the same closeBar, so mouse and keyboard act alike.
 * The bar starts hidden; open shows it and closeBar hides it again.
 */
#include "preview/FindBar.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace bp {
namespace {

constexpr int kBoxWidth = 260;

QToolButton* barButton(QWidget* parent, const char* name, const QString& tip, const QIcon& icon) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(tip);
    button->setIcon(icon);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

FindBar::FindBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("findBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 3, 6, 3);
    row->addWidget(new QLabel(tr("Find:"), this));
    box_ = new QLineEdit(this);
    box_->setObjectName(QStringLiteral("findText"));
    box_->setPlaceholderText(tr("Fund code, name, any text"));
    box_->setClearButtonEnabled(true);
    box_->setFixedWidth(kBoxWidth);
    // Lets eventFilter see the box's keys before the box handles them.
    box_->installEventFilter(this);
    row->addWidget(box_);
    QStyle* look = style();
    QToolButton* previous =
        barButton(this, "findPreviousButton", tr("Previous match (Shift+F3)"),
                  QIcon::fromTheme(QStringLiteral("go-up"), look->standardIcon(QStyle::SP_ArrowUp)));
    QToolButton* next =
        barButton(this, "findNextButton", tr("Next match (F3)"),
                  QIcon::fromTheme(QStringLiteral("go-down"), look->standardIcon(QStyle::SP_ArrowDown)));
    row->addWidget(previous);
    row->addWidget(next);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("findCount"));
    // Room for a long count, so the close button and its neighbours don't shift as the numbers
    // grow.
    count_->setMinimumWidth(count_->fontMetrics().horizontalAdvance(QStringLiteral("8888 of 88888")));
    row->addWidget(count_);
    row->addStretch(1);
    QToolButton* close = barButton(
        this, "findCloseButton", tr("Close the find bar (Escape)"),
        QIcon::fromTheme(QStringLiteral("window-close"), look->standardIcon(QStyle::SP_DialogCloseButton)));
    row->addWidget(close);

    // Signal to signal: every change of the text is passed on, including one made by the clear
    // button.
    connect(box_, &QLineEdit::textChanged, this, &FindBar::textChanged);
    connect(previous, &QToolButton::clicked, this, [this] { Q_EMIT stepRequested(FindDirection::Backward); });
    connect(next, &QToolButton::clicked, this, [this] { Q_EMIT stepRequested(FindDirection::Forward); });
    connect(close, &QToolButton::clicked, this, &FindBar::closeBar);
    hide();
}

// Also works on a bar already open: focus returns to the box, and with the old text selected the
// next key typed replaces it.
void FindBar::open() {
    show();
    box_->setFocus(Qt::ShortcutFocusReason);
    box_->selectAll();
}

QString FindBar::text() const { return box_->text(); }

void FindBar::setCountText(const QString& text) { count_->setText(text); }

// Hides first, so the bar is already hidden when slots connected directly to closed() run.
void FindBar::closeBar() {
    hide();
    Q_EMIT closed();
}

// Returning true stops an event here, and false lets the box have it. Qt sends ShortcutOverride
// ahead of a possible shortcut, then KeyPress if the override was accepted. So the first only
// claims the key and the second acts on it; acting on both would step twice for one Return.
bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched != box_) return QWidget::eventFilter(watched, event);
    // The cast holds for these two types alone, as both arrive as QKeyEvent; other events leave
    // key null and go on to the box.
    const auto* key = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress
                          ? static_cast<QKeyEvent*>(event)
                          : nullptr;
    if (key == nullptr) return false;
    const bool escape = key->key() == Qt::Key_Escape;
    // Key_Return is the main key, Key_Enter the one on the keypad.
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!escape && !enter) return false;
    // Claim the key before the window's own Escape (close) can take it.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting makes Qt deliver the key as an ordinary KeyPress to the box, which brings it
        // back to this filter.
        event->accept();
        return true;
    }
    if (escape) {
        closeBar();
    } else {
        // Shift is tested as a bit, so the keypad's own modifier flag on Enter doesn't matter.
        Q_EMIT stepRequested(key->modifiers() & Qt::ShiftModifier ? FindDirection::Backward
                                                                  : FindDirection::Forward);
    }
    return true;
}

}  // namespace bp
