/*
 * Picks the characters of a page that lie in a dragged rectangle and turns them into plain text.
 * select() walks the page's drawn texts and keeps one run for each text with a chosen character;
 * text() then sorts those runs into lines by their position, not by the order they were drawn in.
 */
#include "preview/TextSelection.h"

#include <algorithm>
#include <optional>

#include "render/PageTextIndex.h"

namespace bp {
namespace {

std::optional<TextSelection::Run> chosenIn(const DrawText& drawn, const QRectF& area) {
    const GlyphRun& text = drawn.run;
    const double height = drawn.font.pixelHeight * kMarkedLineHeight;
    TextSelection::Run run;
    double x = drawn.x;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const QRectF box(x, drawn.y, text.advance(i), height);
        const QPointF middle = box.center();
        // A box from x 10 to 18 has its middle at 14: a rectangle starting at 13 takes it, one
        // starting at 15 does not.
        if (area.contains(middle) && drawn.clip.contains(middle)) {
            run.box = run.text.isEmpty() ? box : run.box.united(box);
            run.text.append(text.unicodeOf(i));
        }
        // Skipped characters advance x too, or the later boxes would sit too far left.
        x += text.advance(i);
    }
    if (run.text.isEmpty()) return std::nullopt;
    return run;
}

}  // namespace

void TextSelection::select(const Page& page, const QRectF& area) {
    runs_.clear();
    // A drag up or to the left gives a negative width or height.
    const QRectF chosenArea = area.normalized();
    for (const DrawOp& op : page.ops) {
        const auto* drawn = std::get_if<DrawText>(&op);
        if (drawn == nullptr || drawn->run.empty()) continue;
        if (std::optional<Run> run = chosenIn(*drawn, chosenArea)) runs_.push_back(std::move(*run));
    }
}

QString TextSelection::text() const {
    // Sorting pointers leaves runs_ in drawing order.
    std::vector<const Run*> order;
    for (const Run& run : runs_) order.push_back(&run);
    std::sort(order.begin(), order.end(),
              [](const Run* a, const Run* b) { return a->box.center().y() < b->box.center().y(); });
    // Texts whose middles lie within half a line of the line's first text share its line.
    std::vector<std::vector<const Run*>> lines;
    for (const Run* run : order) {
        // With the first text's middle at y 100 and a height of 16, a middle at 107 joins the line
        // and one at 108 starts a new one.
        const bool sameLine =
            !lines.empty() && run->box.center().y() - lines.back().front()->box.center().y() <
                                  lines.back().front()->box.height() / 2;
        if (!sameLine) lines.emplace_back();
        lines.back().push_back(run);
    }
    QStringList lineTexts;
    for (std::vector<const Run*>& line : lines) {
        std::sort(line.begin(), line.end(),
                  [](const Run* a, const Run* b) { return a->box.x() < b->box.x(); });
        QStringList pieces;
        for (const Run* run : line) pieces.push_back(run->text);
        lineTexts.push_back(pieces.join(QLatin1Char(' ')));
    }
    return lineTexts.join(QLatin1Char('\n'));
}

}  // namespace bp
