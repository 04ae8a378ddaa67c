#pragma once
// The matches of one find in the preview and which of them is current. Stepping goes through
// the matches across pages and wraps at either end; a new find starts at the first match on
// or after the page shown.
//
//   results.setMatches(index.find(text), shownPage);
//   results.step(FindDirection::Forward);
//   results.countText();  // "3 of 17"
#include <QCoreApplication>
#include <QRectF>
#include <QString>
#include <vector>

#include "render/PageTextIndex.h"

namespace bp {

enum class FindDirection { Forward, Backward };

class FindResults {
    Q_DECLARE_TR_FUNCTIONS(FindResults)
public:
    void setMatches(std::vector<TextMatch> matches, int fromPageIndex);
    void clear();

    // Moves to the next or previous match; false when there is none.
    bool step(FindDirection direction);

    int count() const { return int(matches_.size()); }
    // The current match's index, or -1 when there is none.
    int currentIndex() const { return current_; }
    // The current match's page, or -1.
    int currentPage() const;

    // The boxes found on a page, and which of them (by index into those boxes) is current, or -1.
    std::vector<QRectF> boxesOn(int pageIndex) const;
    int currentBoxOn(int pageIndex) const;

    // "3 of 17"; "No matches" after a find that found none; empty before any find.
    QString countText() const;

private:
    std::vector<TextMatch> matches_;
    int current_ = -1;
    bool searched_ = false;
};

}  // namespace bp
