#include "pdf/PageContent.h"

#include <QPageSize>
#include <algorithm>
#include <cmath>

#include "layout/TemplateUnits.h"
#include "pdf/LanguageSpans.h"
#include "pdf/PdfWriter.h"
#include "text/HexDigits.h"

namespace bp::pdf {

namespace {

constexpr double kTolerance = 1e-6;
// Below this a glyph's position is taken as where the previous advance put it.
constexpr double kPositionSlack = 1e-4;

bool inside(const QRectF& drawn, const QRectF& clip) {
    return drawn.left() >= clip.left() - kTolerance && drawn.top() >= clip.top() - kTolerance &&
           drawn.right() <= clip.right() + kTolerance && drawn.bottom() <= clip.bottom() + kTolerance;
}

}  // namespace

QSize pagePoints(const Page& page) {
    const QSize points(static_cast<int>(std::lround(page.width * kPointsPerTemplatePixel)),
                       static_cast<int>(std::lround(page.height * kPointsPerTemplatePixel)));
    return QPageSize(points, QString(), QPageSize::FuzzyMatch).sizePoints();
}

PageContent::PageContent(PdfWriter& output, const Page& page, int pageIndex)
    : output_(output), tree_(output.tagged() ? &output.structure_ : nullptr), pageIndex_(pageIndex) {
    content_.reserve(16384);
    // Template pixels, y down, from the top-left corner.
    number(kPointsPerTemplatePixel);
    append(" 0 0 ");
    number(-kPointsPerTemplatePixel);
    append(" 0 ");
    number(pagePoints(page).height());
    append(" cm\n");
}

void PageContent::operator()(const FillRect& op) {
    markArtifact(TagRole::Layout);
    fill(op.rect, op.color);
}

void PageContent::operator()(const DrawShape& op) {
    markArtifact(TagRole::Layout);
    constexpr double kOutline = 1.0;
    fill(op.rect, Qt::black);
    const QRectF inner = op.rect.adjusted(kOutline, kOutline, -kOutline, -kOutline);
    if (inner.width() > 0 && inner.height() > 0) fill(inner, Qt::white);
}

void PageContent::operator()(const DrawText& op) {
    TemplateFont& font = output_.resources_.fonts.font(op.font);
    spans_ = placeGlyphs(op, font);
    if (glyphs_.empty()) return;
    const bool tagged = tree_ && !isArtifact(op.tag.role);
    if (tagged)
        closeArtifact();
    else
        markArtifact(op.tag.role);
    const double width = glyphs_.back().x + glyphs_.back().advance - op.x;
    const bool clipped = !inside(QRectF(op.x, op.y, width, font.height), op.clip);
    if (clipped) beginClip(op.clip);
    setFill(Qt::black);
    append("BT\n");
    // Inside the text object, so the emboldening copy can stay out of it.
    if (tagged)
        writeTagged(op, font);
    else
        writeRuns(font, op.y + font.ascent, 0, 0, glyphs_.size());
    const PdfFace& primary = output_.resources_.fonts.face(font.primaryFace);
    if (op.font.bold && !primary.bold()) {
        // No bold face: drawn a second time half a line's thickness to the left, as Qt
        // emboldens text in a PDF.
        const double thickness = std::max(1.0, std::round(primary.underlineThickness() * op.font.pixelHeight /
                                                          double(primary.unitsPerEm())));
        // The text is there once: the second drawing is decoration.
        append(tree_ ? "/Artifact BMC\n" : "/Span << /ActualText <> >> BDC\n");
        writeRuns(font, op.y + font.ascent, -thickness / 2, 0, glyphs_.size());
        append("EMC\n");
    }
    append("ET\n");
    if (clipped) endClip();
}

// One marked sequence per stretch of the text in one language.
void PageContent::writeTagged(const DrawText& op, const TemplateFont& font) {
    for (const GlyphSpan& span : spans_) {
        if (span.begin == span.end) continue;
        beginMarked(op.tag, span.language);
        writeRuns(font, op.y + font.ascent, 0, span.begin, span.end);
        append("EMC\n");
    }
}

void PageContent::operator()(const DrawImage& op) {
    markArtifact(TagRole::Layout);
    const QRectF drawn(op.topLeft, QSizeF(op.image.width(), op.image.height()));
    const bool clipped = !inside(drawn, op.clip);
    if (clipped) beginClip(op.clip);
    const std::string name = output_.imageName(op.image);
    append("q ");
    number(drawn.width());
    append(" 0 0 ");
    number(-drawn.height());
    append(" ");
    number(drawn.left());
    append(" ");
    number(drawn.bottom());
    append(" cm /" + name + " Do Q\n");
    if (clipped) endClip();
}

std::string PageContent::take() {
    closeArtifact();
    return std::move(content_);
}

// Artifacts in a row share one marked sequence; a tagged item has its own, with its MCID.
void PageContent::markArtifact(TagRole role) {
    if (!tree_ || openArtifact_ == role) return;
    closeArtifact();
    append(role == TagRole::Pagination ? "/Artifact <</Type /Pagination>> BDC\n"
                                       : "/Artifact <</Type /Layout>> BDC\n");
    openArtifact_ = role;
}

void PageContent::closeArtifact() {
    if (!openArtifact_) return;
    append("EMC\n");
    openArtifact_.reset();
}

void PageContent::beginMarked(const ContentTag& tag, std::string_view language) {
    append("/");
    append(language.empty() ? structureType(tag.role) : "Span");
    append(" <</MCID ");
    content_ += std::to_string(tree_->mark(pageIndex_, tag, language));
    append(">> BDC\n");
}

void PageContent::number(double value) { appendNumber(content_, value); }

void PageContent::rect(const QRectF& r) {
    number(r.left());
    append(" ");
    number(r.top());
    append(" ");
    number(r.width());
    append(" ");
    number(r.height());
    append(" re");
}

void PageContent::setFill(const QColor& color) {
    if (color.rgb() == fillColor_) return;
    fillColor_ = color.rgb();
    number(color.redF());
    append(" ");
    number(color.greenF());
    append(" ");
    number(color.blueF());
    append(" rg\n");
}

void PageContent::fill(const QRectF& r, const QColor& color) {
    setFill(color);
    rect(r);
    append(" f\n");
}

void PageContent::beginClip(const QRectF& clip) {
    append("q ");
    rect(clip);
    append(" W n\n");
    savedFill_ = fillColor_;
}

void PageContent::endClip() {
    append("Q\n");
    fillColor_ = savedFill_;
}

// Every character of the text to a glyph of some face, at the advance the layout measured.
// Gives the stretches of glyphs by language, covering them all.
std::vector<PageContent::GlyphSpan> PageContent::placeGlyphs(const DrawText& op, TemplateFont& font) {
    glyphs_.clear();
    const GlyphRun& run = op.run;
    double x = op.x;
    const std::vector<LanguageSpan> languages =
        tree_ ? otherLanguageSpans(run.gbk(), output_.info_.language) : std::vector<LanguageSpan>{};
    std::vector<GlyphSpan> spans{{0, 0, {}}};
    auto language = languages.begin();
    for (std::size_t i = 0; i < run.size(); ++i) {
        const std::size_t pos = run.byteOffset(i);
        if (language != languages.end() && pos == language->begin)
            spans.push_back({glyphs_.size(), 0, language->language});
        if (language != languages.end() && pos == language->end) {
            spans.push_back({glyphs_.size(), 0, {}});
            ++language;
        }
        const QStringView units = run.unicodeOf(i);
        const double share = run.advance(i) / static_cast<double>(units.size());
        for (QChar unit : units) {
            const PlacedGlyph placed = output_.resources_.fonts.glyph(font, unit.unicode());
            const auto [subset, glyph] = output_.subsetGlyph(placed, unit.unicode());
            glyphs_.push_back({subset, glyph, x, share});
            x += share;
        }
    }
    for (std::size_t i = 0; i + 1 < spans.size(); ++i) spans[i].end = spans[i + 1].begin;
    spans.back().end = glyphs_.size();
    return spans;
}

// One run per stretch of glyphs in the same face: a font, a text matrix, one TJ array of one
// hex string, broken by numbers where the PDF widths would stray from the measured advances.
void PageContent::writeRuns(const TemplateFont& font, double baseline, double offset, std::size_t begin,
                            std::size_t end) {
    const double size = font.reportFont.pixelHeight;
    PdfFontSubset* current = nullptr;
    double pen = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const Glyph& glyph = glyphs_[i];
        if (glyph.subset != current) {
            if (current) append(">]TJ\n");
            current = glyph.subset;
            append("/F" + std::to_string(current->fontObject()) + " ");
            number(size);
            append(" Tf 1 0 0 -1 ");
            number(glyph.x + offset);
            append(" ");
            number(baseline);
            append(" Tm[<");
            pen = glyph.x;
        }
        const double gap = glyph.x - pen;
        if (std::abs(gap) > kPositionSlack) {
            append(">");
            number(-gap * 1000.0 / size);
            append("<");
        }
        appendHex16(content_, glyph.id);
        pen = glyph.x + current->width(glyph.id) * size / 1000.0;
    }
    if (current) append(">]TJ\n");
}

}  // namespace bp::pdf
