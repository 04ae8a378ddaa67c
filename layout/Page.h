#pragma once
// The page model between layout and painting: a finished page is a size plus a list of draw
// operations in template pixels, absolute on the page, in paint order. Every output (printer,
// preview, PDF, PNG) is a painter of these pages.
#include <QColor>
#include <QImage>
#include <QRectF>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "layout/ContentTag.h"
#include "layout/TemplateUnits.h"
#include "text/GlyphRun.h"
#include "text/ReportFont.h"

namespace bp {

struct FillRect {
    QRectF rect;
    QColor color;
    bool operator==(const FillRect&) const = default;
};

// One line of text, decoded and measured in its font as layout placed it. (x, y) is the
// top-left of the text line (the line box starts at the element's top edge); clip is the
// element's box, outside which nothing of it is drawn.
struct DrawText {
    GlyphRun run;
    double x = 0, y = 0;
    QRectF clip;
    ReportFont font;
    ContentTag tag;
    bool operator==(const DrawText&) const = default;
};

// A text line that layout did not make (a saved page, a test's page): decoded and measured here.
inline DrawText drawTextOf(std::string_view gbk, double x, double y, const QRectF& clip,
                           const ReportFont& font, const ContentTag& tag = {}) {
    return DrawText{GlyphRun(gbk, font), x, y, clip, font, tag};
}

// Fills, shapes and pictures are always layout artifacts.

// Rectangle with a 1 px black outline and a white fill.
struct DrawShape {
    QRectF rect;
    bool operator==(const DrawShape&) const = default;
};

struct DrawImage {
    QImage image;
    QPointF topLeft;
    QRectF clip;
    bool operator==(const DrawImage&) const = default;
};

using DrawOp = std::variant<FillRect, DrawText, DrawShape, DrawImage>;

struct Page {
    int number = 0;  // from 1
    int width = kA4WidthPixels, height = kA4HeightPixels;
    std::vector<DrawOp> ops;
};

// Receives pages one at a time as the print run finishes them.
class PageSink {
public:
    virtual ~PageSink() = default;
    // Before beginDocument, once the report has filled itself.
    virtual void describeDocument(const DocumentFacts& facts) { (void)facts; }
    virtual void beginDocument() {}
    virtual void addPage(Page page) = 0;
    virtual void endDocument() {}
};

// Keeps every page; for tests and the preview window.
class PageCollector : public PageSink {
public:
    void addPage(Page page) override { pages.push_back(std::move(page)); }
    std::vector<Page> pages;
};

}  // namespace bp
