/*
 * Turns typed page lists into sorted spans and spans back into text. Parsing is all or nothing:
 * one bad item rejects the whole list, and so does empty text, which splits into one empty item.
 */
#include "print/PageList.h"

#include <QStringList>
#include <algorithm>

namespace bp {
namespace {

std::optional<int> pageNumberOf(const QString& text) {
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!ok || number < 1) return std::nullopt;
    return number;
}

std::optional<PageSpan> spanOf(const QString& item) {
    const QStringList ends = item.split(QLatin1Char('-'));
    if (ends.size() > 2) return std::nullopt;
    // A single page has one end that is both front and back, so "5" becomes 5-5. "3-" leaves an
    // empty second end, which is no number, and is rejected.
    const std::optional<int> first = pageNumberOf(ends.front());
    const std::optional<int> last = pageNumberOf(ends.back());
    if (!first || !last || *last < *first) return std::nullopt;
    return PageSpan{*first, *last};
}

}  // namespace

std::optional<std::vector<PageSpan>> parsePageList(const QString& text) {
    std::vector<PageSpan> spans;
    for (const QString& item : text.split(QLatin1Char(','))) {
        const std::optional<PageSpan> span = spanOf(item);
        if (!span) return std::nullopt;
        spans.push_back(*span);
    }
    std::sort(spans.begin(), spans.end(),
              [](const PageSpan& a, const PageSpan& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < spans.size(); ++i) {
        // After sorting, comparing neighbours is enough to find any overlap. "3-5,5" fails because
        // 5 <= 5; "1,2" passes and stays two spans.
        if (spans[i].first <= spans[i - 1].last) return std::nullopt;
    }
    return spans;
}

QString pageListText(const std::vector<PageSpan>& spans) {
    QStringList items;
    for (const PageSpan& span : spans) {
        items << (span.first == span.last ? QString::number(span.first)
                                          : QStringLiteral("%1-%2").arg(span.first).arg(span.last));
    }
    return items.join(QLatin1Char(','));
}

}  // namespace bp
