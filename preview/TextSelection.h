#pragma once
// Text chosen on one page by dragging a rectangle over it, as the operator copies an account
// number or a name: a character is chosen when the middle of its box lies in the rectangle and
// it is drawn (inside its text's clip). Character boxes come from the same advances that laid
// the text out, starting at the text's x.
//
//   TextSelection chosen;
//   chosen.select(page, QRectF(QPointF(120, 80), QPointF(300, 96)));
//   QGuiApplication::clipboard()->setText(chosen.text());
#include <QRectF>
#include <QString>
#include <vector>

#include "layout/Page.h"

namespace bp {

class TextSelection {
public:
    // The chosen characters of one drawn text, side by side: its box in template pixels.
    struct Run {
        QRectF box;
        QString text;
    };

    // Chooses the characters of page within area (template pixels), in place of any chosen.
    void select(const Page& page, const QRectF& area);
    void clear() { runs_.clear(); }
    bool isEmpty() const { return runs_.empty(); }
    const std::vector<Run>& runs() const { return runs_; }

    // Unicode, in reading order: lines from the top down joined by newlines; texts side by side
    // on one line from the left, a space between them.
    QString text() const;

private:
    std::vector<Run> runs_;
};

}  // namespace bp
