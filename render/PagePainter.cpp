#include "render/PagePainter.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <deque>
#include <vector>

#include "text/Fonts.h"

namespace bp {

namespace {

struct PaintFont {
    ReportFont templateFont;
    QFont font;
    double ascent = 0;
    double height = 0;  // ascent + descent
};

// A handful of template fonts per report; kept per thread, as export workers paint in parallel.
const PaintFont& paintFont(const ReportFont& templateFont) {
    thread_local std::deque<PaintFont> fonts;  // stable addresses as it grows
    for (const PaintFont& known : fonts) {
        if (known.templateFont == templateFont) return known;
    }
    QFont font = toQFont(templateFont);
    const QFontMetricsF metrics(font);
    fonts.push_back(PaintFont{templateFont, font, metrics.ascent(), metrics.ascent() + metrics.descent()});
    return fonts.back();
}

// Clipping costs a graphics state in vector output, so only what reaches outside is clipped.
bool inside(const QRectF& drawn, const QRectF& clip) {
    constexpr double kTolerance = 1e-6;
    return drawn.left() >= clip.left() - kTolerance && drawn.top() >= clip.top() - kTolerance &&
           drawn.right() <= clip.right() + kTolerance && drawn.bottom() <= clip.bottom() + kTolerance;
}

// Where something other than white has been drawn on the page so far, in coarse cells. A white
// fill over cells that are all still blank paper changes nothing and is left out: most labels
// and bands are white on white, and each fill costs time and bytes in vector output.
class InkMap {
public:
    InkMap(int width, int height)
        : columns_(width / kCell + 1),
          rows_(height / kCell + 1),
          cells_(static_cast<std::size_t>(columns_ * rows_), false) {}

    // Marks every cell the rectangle touches, with a pixel to spare for glyph overhangs.
    void mark(const QRectF& rect) {
        forEachCell(rect.adjusted(-1, -1, 1, 1), [](auto cell) {
            *cell = true;
            return false;
        });
    }
    bool inked(const QRectF& rect) {
        return forEachCell(rect, [](auto cell) { return bool(*cell); });
    }

private:
    static constexpr int kCell = 8;

    // Calls visit for each cell under rect until it returns true; returns whether one did.
    template <typename Visit>
    bool forEachCell(const QRectF& rect, Visit visit) {
        // Clamped while still a double: a coordinate far off the page (or NaN) has no int.
        const auto cellOf = [](double at, int count) {
            const double cell = std::floor(at / kCell);
            if (!(cell > 0)) return 0;
            return cell < count - 1 ? static_cast<int>(cell) : count - 1;
        };
        const auto column = [&](double x) { return cellOf(x, columns_); };
        const auto row = [&](double y) { return cellOf(y, rows_); };
        for (int r = row(rect.top()); r <= row(rect.bottom()); ++r) {
            for (int c = column(rect.left()); c <= column(rect.right()); ++c) {
                if (visit(cells_.begin() + std::ptrdiff_t{r} * columns_ + c)) return true;
            }
        }
        return false;
    }

    int columns_, rows_;
    std::vector<bool> cells_;
};

class OpPainter {
public:
    OpPainter(QPainter& painter, const Page& page) : painter_(painter), ink_(page.width, page.height) {}

    void operator()(const FillRect& op) {
        const bool white = op.color == QColor(Qt::white);
        if (white && !ink_.inked(op.rect)) return;
        painter_.fillRect(op.rect, op.color);
        if (!white) ink_.mark(op.rect);
    }

    // A 1 px black outline inside the rectangle around a white fill, at any scale.
    void operator()(const DrawShape& op) {
        constexpr double kOutline = 1.0;
        painter_.fillRect(op.rect, Qt::black);
        ink_.mark(op.rect);
        const QRectF fill = op.rect.adjusted(kOutline, kOutline, -kOutline, -kOutline);
        if (fill.width() > 0 && fill.height() > 0) painter_.fillRect(fill, Qt::white);
    }

    void operator()(const DrawText& op) {
        const PaintFont& font = paintFont(op.font);
        if (&font != currentFont_) {
            painter_.setFont(font.font);
            currentFont_ = &font;
        }
        const QString& text = op.run.unicode();
        const QPointF baseline(op.x, op.y + font.ascent);
        const QRectF drawn(op.x, op.y, op.run.width(), font.height);
        ink_.mark(drawn.intersected(op.clip));
        if (inside(drawn, op.clip)) {
            painter_.drawText(baseline, text);
            return;
        }
        painter_.save();
        painter_.setClipRect(op.clip, Qt::IntersectClip);
        painter_.drawText(baseline, text);
        painter_.restore();
        currentFont_ = nullptr;  // restore() may have reset the font
    }

    // At its own size from the top-left corner, clipped to the element's box.
    void operator()(const DrawImage& op) {
        const QRectF drawn(op.topLeft, QSizeF(op.image.width(), op.image.height()));
        ink_.mark(drawn.intersected(op.clip));
        if (inside(drawn, op.clip)) {
            painter_.drawImage(drawn, op.image);
            return;
        }
        painter_.save();
        painter_.setClipRect(op.clip, Qt::IntersectClip);
        painter_.drawImage(drawn, op.image);
        painter_.restore();
        currentFont_ = nullptr;
    }

private:
    QPainter& painter_;
    InkMap ink_;
    const PaintFont* currentFont_ = nullptr;
};

}  // namespace

void paintPage(QPainter& painter, const Page& page) {
    painter.save();
    painter.setPen(QColor(Qt::black));
    OpPainter opPainter(painter, page);
    for (const DrawOp& op : page.ops) std::visit(opPainter, op);
    painter.restore();
}

}  // namespace bp
