#pragma once
// The page box of the preview's tool bar: a page number to type (Return goes there) and
// "Page 12 of 742" beside it. A number past the pages is refused with a message, not kept.
#include <QWidget>

class QLabel;
class QLineEdit;

namespace bp {

class PageBox : public QWidget {
    Q_OBJECT
public:
    explicit PageBox(QWidget* parent = nullptr);

    // Page numbers from 1; current 0 while no page is made.
    void setPage(int current, int count);
    // Puts the cursor in the box, its number selected.
    void focusBox();
    QLineEdit* box() const { return box_; }

    static QString pageText(int current, int count);

Q_SIGNALS:
    void pageChosen(int pageNumber);
    // A number past the pages: what to tell the operator ("No page 999: 1 to 372").
    void pageRefused(const QString& message);

private:
    QLineEdit* box_ = nullptr;
    QLabel* label_ = nullptr;
    int count_ = 0;
};

}  // namespace bp
