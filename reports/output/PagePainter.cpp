#include "reports/output/PagePainter.h"

#include <QFontMetricsF>
#include <deque>

#include "text/Fonts.h"
#include "text/Gbk.h"
#include "text/TextMeasure.h"

namespace bp {

namespace {

struct PaintFont {
    FontSpec spec;
    QFont font;
    double ascent = 0;
    double height = 0;  // ascent + descent
};

// A handful of template fonts per report; kept per thread, as export workers paint in parallel.
const PaintFont& paintFont(const FontSpec& spec) {
    thread_local std::deque<PaintFont> fonts;  // stable addresses as it grows
    for (const PaintFont& known : fonts) {
        if (known.spec == spec) return known;
    }
    QFont font = toQFont(spec);
    const QFontMetricsF metrics(font);
    fonts.push_back(PaintFont{spec, font, metrics.ascent(), metrics.ascent() + metrics.descent()});
    return fonts.back();
}

// Clipping costs a graphics state in vector output, so only what reaches outside is clipped.
bool inside(const QRectF& drawn, const QRectF& clip) {
    constexpr double kTolerance = 1e-6;
    return drawn.left() >= clip.left() - kTolerance && drawn.top() >= clip.top() - kTolerance &&
           drawn.right() <= clip.right() + kTolerance &&
           drawn.bottom() <= clip.bottom() + kTolerance;
}

class OpPainter {
public:
    explicit OpPainter(QPainter& painter) : painter_(painter) {}

    void operator()(const FillRect& op) { painter_.fillRect(op.rect, op.color); }

    // A 1 px black outline inside the rectangle around a white fill, at any scale.
    void operator()(const DrawShape& op) {
        constexpr double kOutline = 1.0;
        painter_.fillRect(op.rect, Qt::black);
        const QRectF fill = op.rect.adjusted(kOutline, kOutline, -kOutline, -kOutline);
        if (fill.width() > 0 && fill.height() > 0) painter_.fillRect(fill, Qt::white);
    }

    void operator()(const DrawText& op) {
        const PaintFont& font = paintFont(op.font);
        if (&font != currentFont_) {
            painter_.setFont(font.font);
            currentFont_ = &font;
        }
        const QString text = gbkToUnicode(op.text);
        const QPointF baseline(op.x, op.y + font.ascent);
        const QRectF drawn(op.x, op.y, TextMeasure::textWidth(op.font, op.text), font.height);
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
    const PaintFont* currentFont_ = nullptr;
};

}  // namespace

void paintPage(QPainter& painter, const Page& page) {
    painter.save();
    painter.setPen(QColor(Qt::black));
    OpPainter opPainter(painter);
    for (const DrawOp& op : page.ops) std::visit(opPainter, op);
    painter.restore();
}

}  // namespace bp
