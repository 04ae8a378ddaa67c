#pragma once
// A list of pages as the operator types it in printer set-up: "1,3-5" (pages and ranges, from
// 1, separated by commas). Pages print in the document's order whatever the order typed.
#include <QString>
#include <optional>
#include <vector>

namespace bp {

struct PageSpan {
    int first = 0, last = 0;  // from 1, first <= last
    bool operator==(const PageSpan&) const = default;
};

// The spans in ascending order; nothing for a text that is not such a list, or whose spans
// overlap.
std::optional<std::vector<PageSpan>> parsePageList(const QString& text);

QString pageListText(const std::vector<PageSpan>& spans);

}  // namespace bp
