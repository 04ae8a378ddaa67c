/*
 * Holds a find's matches and the index of the current one. The index is -1 exactly when there are
 * no matches, so the methods test for that before using it, and a separate flag tells a fruitless
 * find from none.
 */
#include "render/FindResults.h"

#include <algorithm>

namespace bp {

void FindResults::setMatches(std::vector<TextMatch> matches, int fromPageIndex) {
    matches_ = std::move(matches);
    searched_ = true;
    const auto first = std::find_if(matches_.begin(), matches_.end(),
                                    [&](const TextMatch& m) { return m.pageIndex >= fromPageIndex; });
    if (matches_.empty()) {
        current_ = -1;
    } else {
        // With no match on or after the page, the find wraps to the first one.
        current_ = first == matches_.end() ? 0 : int(first - matches_.begin());
    }
}

void FindResults::clear() {
    matches_.clear();
    current_ = -1;
    searched_ = false;
}

bool FindResults::step(FindDirection direction) {
    if (matches_.empty()) return false;
    const int n = count();
    // Adding n - 1 steps back without going negative: with 17 matches, 0 becomes 16.
    current_ = (current_ + (direction == FindDirection::Forward ? 1 : n - 1)) % n;
    return true;
}

int FindResults::currentPage() const { return current_ < 0 ? -1 : matches_[current_].pageIndex; }

std::vector<QRectF> FindResults::boxesOn(int pageIndex) const {
    std::vector<QRectF> boxes;
    for (const TextMatch& match : matches_) {
        if (match.pageIndex == pageIndex) boxes.push_back(match.box);
    }
    return boxes;
}

int FindResults::currentBoxOn(int pageIndex) const {
    if (current_ < 0 || matches_[current_].pageIndex != pageIndex) return -1;
    // Counting the page's earlier matches gives the position in boxesOn, which keeps the same
    // order.
    return int(std::count_if(matches_.begin(), matches_.begin() + current_,
                             [&](const TextMatch& m) { return m.pageIndex == pageIndex; }));
}

QString FindResults::countText() const {
    if (!searched_) return {};
    if (matches_.empty()) return tr("No matches");
    return tr("%1 of %2").arg(current_ + 1).arg(count());
}

}  // namespace bp
