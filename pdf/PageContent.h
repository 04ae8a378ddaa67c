#pragma once
// One page's draw operations as a PDF content stream, the painter's counterpart of the export's
// writer: text as glyph runs of the worker's font subsets, fills, pictures and clips; in a
// tagged file each text is marked content with its MCID and everything else an artifact.
#include <QRectF>
#include <QSize>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "layout/Page.h"
#include "pdf/FontLibrary.h"
#include "pdf/StructureTree.h"

namespace bp::pdf {

class PdfWriter;
class PdfFontSubset;

// The page in points, as the paper size the template's pixels stand for (A4: 595 x 842).
QSize pagePoints(const Page& page);

class PageContent {
public:
    PageContent(PdfWriter& output, const Page& page, int pageIndex);

    void operator()(const FillRect& op);
    // A 1 px black outline inside the rectangle around a white fill.
    void operator()(const DrawShape& op);
    void operator()(const DrawText& op);
    // At its own size from the top-left corner, clipped to the element's box.
    void operator()(const DrawImage& op);

    std::string take();

private:
    struct Glyph {
        PdfFontSubset* subset;
        GlyphId id;
        double x;
        double advance;
    };
    // Glyphs [begin, end) of the text and the language they are in; empty: the document's.
    struct GlyphSpan {
        std::size_t begin, end;
        std::string_view language;
    };

    void markArtifact(TagRole role);
    void closeArtifact();
    void beginMarked(const ContentTag& tag, std::string_view language);
    void writeTagged(const DrawText& op, const TemplateFont& font);

    void append(std::string_view text) { content_.append(text); }
    void number(double value);
    void rect(const QRectF& r);
    void setFill(const QColor& color);
    void fill(const QRectF& r, const QColor& color);
    void beginClip(const QRectF& clip);
    void endClip();

    std::vector<GlyphSpan> placeGlyphs(const DrawText& op, TemplateFont& font);
    void writeRuns(const TemplateFont& font, double baseline, double offset, std::size_t begin,
                   std::size_t end);

    PdfWriter& output_;
    StructureTree* tree_;  // null: untagged
    int pageIndex_;
    std::optional<TagRole> openArtifact_;
    std::string content_;
    std::vector<Glyph> glyphs_;
    std::vector<GlyphSpan> spans_;
    QRgb fillColor_ = qRgb(0, 0, 0);
    QRgb savedFill_ = qRgb(0, 0, 0);
};

}  // namespace bp::pdf
