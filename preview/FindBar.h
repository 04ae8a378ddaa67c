#pragma once
// The preview's find bar: a text box, the "3 of 17" count, previous and next, close. Typing
// finds as you type; Return goes to the next match, Shift+Return to the previous one; Escape
// closes the bar (and only the bar).
#include <QWidget>

#include "render/FindResults.h"

class QLabel;
class QLineEdit;

namespace bp {

class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent = nullptr);

    // Shows the bar with the cursor in its box, the text selected.
    void open();
    QString text() const;
    void setCountText(const QString& text);
    QLineEdit* textBox() const { return box_; }
    // Hides the bar; closed() says so.
    void closeBar();

Q_SIGNALS:
    void textChanged(const QString& text);
    void stepRequested(bp::FindDirection direction);
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* box_ = nullptr;
    QLabel* count_ = nullptr;
};

}  // namespace bp
