/*
 * Turns laid-out pages of draw operations into a PDF, written to the device as the pages come. For
 * each page addPage has a PageContent build the content stream in memory; meanwhile the text
 * collects its glyphs in one subset per face, and new images go straight to the file. What depends
 * on the whole document, such as fonts, shared resources and the page list, gets its object number
 * early and its bytes in endDocument, so that earlier objects can refer to it. Whatever the
 * catalog states must be known before the first addPage, and endDocument comes last.
 */
#include "pdf/ExportPdfOutput.h"

#include <QPageSize>
#include <algorithm>
#include <cmath>
#include <optional>
#include <variant>

#include "pdf/PdfDate.h"
#include "reports/engine/TemplateUnits.h"
#include "text/Error.h"
#include "text/Gbk.h"
#include "text/HexDigits.h"
#include "text/TextMeasure.h"

namespace bp::exporter {

namespace {

constexpr double kTolerance = 1e-6;
// Below this a glyph's position is taken as where the previous advance put it.
constexpr double kPositionSlack = 1e-4;

// A box that overshoots by rounding alone, up to kTolerance on a side, still counts as inside, so
// no clip is written for it.
bool inside(const QRectF& drawn, const QRectF& clip) {
    return drawn.left() >= clip.left() - kTolerance && drawn.top() >= clip.top() - kTolerance &&
           drawn.right() <= clip.right() + kTolerance && drawn.bottom() <= clip.bottom() + kTolerance;
}

// The page in points, as the paper size the template's pixels stand for (A4: 595 x 842).
QSize pagePoints(const Page& page) {
    const QSize points(static_cast<int>(std::lround(page.width * kPointsPerTemplatePixel)),
                       static_cast<int>(std::lround(page.height * kPointsPerTemplatePixel)));
    // The fuzzy match turns a size close to a standard paper size into exactly that size; any
    // other keeps its rounded points. Both the MediaBox and the flip of the y axis use this
    // result: if they took different heights, the content would shift up or down the page.
    return QPageSize(points, QString(), QPageSize::FuzzyMatch).sizePoints();
}

// A glyph's code in a hex string: its two bytes, high first.
void appendGlyphCode(std::string& out, GlyphId id) {
    const char bytes[] = {static_cast<char>(id >> 8), static_cast<char>(id & 0xff)};
    appendHexDigits(out, std::string_view(bytes, sizeof bytes), HexCase::Upper);
}

}  // namespace

// Turns one page's draw operations into a content stream; the painter's counterpart.
class PageContent {
public:
    // Opens the stream with the matrix [s 0 0 -s 0 H], which every later coordinate relies on: y
    // pixels from the top become H - s * y points from the bottom. With s = 0.75 and H = 842, y =
    // 100 lands at 842 - 75 = 767.
    PageContent(ExportPdfOutput& output, const Page& page, int pageIndex)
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

    void operator()(const FillRect& op) {
        markArtifact(TagRole::Layout);
        fill(op.rect, op.color);
    }

    // A 1 px black outline inside the rectangle around a white fill.
    void operator()(const DrawShape& op) {
        markArtifact(TagRole::Layout);
        constexpr double kOutline = 1.0;
        fill(op.rect, Qt::black);
        const QRectF inner = op.rect.adjusted(kOutline, kOutline, -kOutline, -kOutline);
        // A shape 2 px or less in width or height has no inside left after the outline and stays
        // solid black.
        if (inner.width() > 0 && inner.height() > 0) fill(inner, Qt::white);
    }

    // Glyphs are placed first because the clip test needs their total width. Artifact sequences
    // are opened or closed before the clip's q and before BT, so marked content, graphics state
    // and text object nest without crossing.
    void operator()(const DrawText& op) {
        TemplateFont& font = output_.resources_.fonts.font(op.font);
        placeGlyphs(op, font);
        // Leaving here, before any marking, keeps empty text from writing an empty sequence or
        // taking an MCID.
        if (glyphs_.empty()) return;
        const bool tagged = tree_ && !isArtifact(op.tag.role);
        if (tagged)
            closeArtifact();
        else
            markArtifact(op.tag.role);
        // The last glyph's right edge less the start: a last glyph at x = 90 with advance 10, in
        // text starting at 20, gives 80.
        const double width = glyphs_.back().x + glyphs_.back().advance - op.x;
        const bool clipped = !inside(QRectF(op.x, op.y, width, font.height), op.clip);
        if (clipped) beginClip(op.clip);
        setFill(Qt::black);
        append("BT\n");
        // Inside the text object, so the emboldening copy can stay out of it.
        if (tagged) beginMarked(op.tag);
        // y grows downwards here, so the baseline lies the ascent below the top of the text.
        writeRuns(font, op.y + font.ascent, 0);
        if (tagged) append("EMC\n");
        const PdfFace& primary = output_.resources_.fonts.face(font.primaryFace);
        // Only the primary face decides: when it is bold already, the second drawing is left out
        // for the whole text, whatever faces the other glyphs come from.
        if (op.font.bold && !primary.bold()) {
            // No bold face: drawn a second time half a line's thickness to the left, as Qt
            // emboldens text in a PDF.
            const double thickness =
                std::max(1.0, std::round(primary.underlineThickness() * op.font.pixelHeight /
                                         double(primary.unitsPerEm())));
            // The text is there once: the second drawing is decoration.
            append(tree_ ? "/Artifact BMC\n" : "/Span << /ActualText <> >> BDC\n");
            writeRuns(font, op.y + font.ascent, -thickness / 2);
            append("EMC\n");
        }
        append("ET\n");
        if (clipped) endClip();
    }

    // At its own size from the top-left corner, clipped to the element's box.
    void operator()(const DrawImage& op) {
        markArtifact(TagRole::Layout);
        // One image pixel covers one template pixel; the image is never scaled to its box, only
        // clipped by it.
        const QRectF drawn(op.topLeft, QSizeF(op.image.width(), op.image.height()));
        const bool clipped = !inside(drawn, op.clip);
        if (clipped) beginClip(op.clip);
        // The first use of an image writes its object to the file at once. That is possible in the
        // middle of a page because the page's own content is still held in memory.
        const std::string name = output_.imageName(op.image);
        append("q ");
        number(drawn.width());
        append(" 0 0 ");
        // An image's top row lies at y = 1 of its unit square. With the height negated and the
        // origin at the bottom edge, that row falls on the top edge: for top 10 and height 50, 60
        // - 50 = 10.
        number(-drawn.height());
        append(" ");
        number(drawn.left());
        append(" ");
        number(drawn.bottom());
        append(" cm /" + name + " Do Q\n");
        if (clipped) endClip();
    }

    // Closes an artifact sequence the last operation left open, so that BDC and EMC balance, then
    // moves the buffer out; to be called once, after the last operation.
    std::string take() {
        closeArtifact();
        return std::move(content_);
    }

private:
    // A glyph as placed: its id is the subset's, as the content stream shows it, x is in template
    // pixels, and advance is the measured one, which may differ from the width the PDF font
    // states.
    struct Glyph {
        PdfFontSubset* subset;
        GlyphId id;
        double x;
        double advance;
    };

    // Artifacts in a row share one marked sequence; a tagged item has its own, with its MCID.
    void markArtifact(TagRole role) {
        // Without a structure tree nothing is marked, so openArtifact_ stays empty and
        // closeArtifact has nothing to close.
        if (!tree_ || openArtifact_ == role) return;
        closeArtifact();
        append(role == TagRole::Pagination ? "/Artifact <</Type /Pagination>> BDC\n"
                                           : "/Artifact <</Type /Layout>> BDC\n");
        openArtifact_ = role;
    }
    // Does nothing when no sequence is open, so callers need not check first.
    void closeArtifact() {
        if (!openArtifact_) return;
        append("EMC\n");
        openArtifact_.reset();
    }
    void beginMarked(const ContentTag& tag) {
        append("/");
        append(structureType(tag.role));
        append(" <</MCID ");
        // The MCID comes from the structure tree, asked with this page's index, the same index the
        // page dictionary gives as /StructParents.
        content_ += std::to_string(tree_->mark(pageIndex_, tag));
        append(">> BDC\n");
    }

    void append(std::string_view text) { content_.append(text); }
    void number(double value) { appendNumber(content_, value); }

    void rect(const QRectF& r) {
        number(r.left());
        append(" ");
        number(r.top());
        append(" ");
        number(r.width());
        append(" ");
        number(r.height());
        append(" re");
    }

    void setFill(const QColor& color) {
        // Writes the colour only when it differs from the one in force. Skipping is right only
        // while fillColor_ matches the viewer's state, so each fill colour has to be set through
        // here.
        if (color.rgb() == fillColor_) return;
        fillColor_ = color.rgb();
        number(color.redF());
        append(" ");
        number(color.greenF());
        append(" ");
        number(color.blueF());
        append(" rg\n");
    }

    void fill(const QRectF& r, const QColor& color) {
        setFill(color);
        rect(r);
        append(" f\n");
    }

    void beginClip(const QRectF& clip) {
        append("q ");
        rect(clip);
        append(" W n\n");
        // Q will bring back the colour in force at q, so it is remembered here. There is room for
        // one colour only: clips must not nest.
        savedFill_ = fillColor_;
    }
    void endClip() {
        append("Q\n");
        // Without this, a colour set inside the clip would be taken as still in force after Q, and
        // the next fill of that colour would omit its rg and come out wrong.
        fillColor_ = savedFill_;
    }

    // Every character of the text to a glyph of some face, at the advance the layout measured.
    void placeGlyphs(const DrawText& op, TemplateFont& font) {
        glyphs_.clear();
        FontAdvances& advances = TextMeasure::advancesOf(op.font);
        double x = op.x;
        const std::string_view text = op.text;
        QString units;
        // Steps by whole GBK characters, since a character may take more than one byte.
        for (std::size_t pos = 0; pos < text.size(); pos += gbkCharLength(text, pos)) {
            const double advance = advances.charAdvance(text, pos);
            units.clear();
            appendGbkChar(units, text, pos);
            // A character that becomes several UTF-16 units splits its advance evenly among them:
            // 16 px over two units gives 8 px each, so the next character still starts where the
            // layout put it.
            const double share = advance / static_cast<double>(units.size());
            for (QChar unit : units) {
                const PlacedGlyph placed = output_.resources_.fonts.glyph(font, unit.unicode());
                // This registers the glyph in the subset of its face, and may create that subset.
                // The fonts can therefore be written only after the last page has been placed.
                const auto [subset, glyph] = output_.subsetGlyph(placed, unit.unicode());
                glyphs_.push_back({subset, glyph, x, share});
                x += share;
            }
        }
    }

    // One run per stretch of glyphs in the same face: a font, a text matrix, one TJ array of one
    // hex string, broken by numbers where the PDF widths would stray from the measured advances.
    void writeRuns(const TemplateFont& font, double baseline, double offset) {
        // The font size is in template pixels; the page's opening matrix turns it into points.
        const double size = font.reportFont.pixelHeight;
        PdfFontSubset* current = nullptr;
        double pen = 0;
        for (const Glyph& glyph : glyphs_) {
            // A new face ends the open TJ array and starts another with its own Tf and Tm. The -1
            // in the text matrix undoes the page's flipped y axis, which would otherwise draw the
            // glyphs upside down.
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
                // pen leaves out the offset, as glyph.x does, so both drawings of emboldened text
                // get the same gaps.
                pen = glyph.x;
            }
            const double gap = glyph.x - pen;
            if (std::abs(gap) > kPositionSlack) {
                append(">");
                // TJ numbers are thousandths of the font size and move the pen back, hence the
                // minus. At size 16 a glyph of width 500 moves the pen 8 px; if the layout
                // measured 9 px, the gap of 1 gives -1 * 1000 / 16 = -62.5.
                number(-gap * 1000.0 / size);
                append("<");
            }
            appendGlyphCode(content_, glyph.id);
            // Where the viewer's pen will stand after this glyph, by the width the PDF font states
            // rather than by the measured advance.
            pen = glyph.x + current->width(glyph.id) * size / 1000.0;
        }
        if (current) append(">]TJ\n");
    }

    ExportPdfOutput& output_;
    StructureTree* tree_;  // null: untagged
    int pageIndex_;
    // The role of the artifact sequence now open in content_; empty when there is none.
    std::optional<TagRole> openArtifact_;
    std::string content_;
    // Filled by placeGlyphs for one text and read by writeRuns, twice when emboldening; each text
    // replaces the last one's glyphs.
    std::vector<Glyph> glyphs_;
    // Starts as black because that is a PDF page's initial fill colour: black text drawn before
    // any other colour needs no rg.
    QRgb fillColor_ = qRgb(0, 0, 0);
    QRgb savedFill_ = qRgb(0, 0, 0);
};

// Writes nothing yet: the file is begun by the first addPage, or by endDocument when there are no
// pages.
ExportPdfOutput::ExportPdfOutput(QIODevice& device, ExportResources& resources, PdfDocumentInfo info)
    : device_(device), resources_(resources), info_(std::move(info)) {}

// Does not call endDocument; a caller that skips it is left with an incomplete file.
ExportPdfOutput::~ExportPdfOutput() = default;

// Facts left empty keep the values given at construction. The language goes into the catalog when
// the document begins, so this has to come before the first addPage; the title is written at the
// end.
void ExportPdfOutput::describeDocument(const DocumentFacts& facts) {
    if (!facts.title.empty()) info_.title = gbkToUtf8(facts.title);
    if (!facts.language.empty()) info_.language = facts.language;
}

// Checks the options before anything is written, then reserves the numbers the catalog refers to
// and writes the catalog. Each optional entry reserves its object in the same step, and
// endDocument fills it under the matching condition.
void ExportPdfOutput::beginDocument() {
    const bool archive = info_.archive != PdfArchive::None;
    // PDF/A forbids encryption; the options refuse the pair before any file is made.
    if (archive && info_.encryption) throw Error("An archive PDF cannot be encrypted");
    if ((info_.archive == PdfArchive::A2a || info_.ua == PdfUa::Ua1) && !tagged())
        throw Error("PDF/A-2a and PDF/UA need a tagged PDF");
    PdfFileOptions options;
    options.encryption = info_.encryption;
    if (archive) {
        options.version = info_.archive == PdfArchive::A1b ? "1.4" : "1.7";
        options.id = DocumentId::FromContent;
    }
    // AES-256 came with Adobe's extension level 8 to 1.7, which readers of 1.7 know; PDF 2.0
    // would say the same but is newer than many readers.
    if (info_.ua == PdfUa::Ua1 || info_.encryption) options.version = "1.7";
    file_ = std::make_unique<PdfFile>(device_, options);
    catalog_ = file_->reserve();
    pagesRoot_ = file_->reserve();
    resourcesObject_ = file_->reserve();
    infoObject_ = file_->reserve();
    file_->beginObject(catalog_);
    *file_ << "<< /Type /Catalog /Pages " << ObjectRef{pagesRoot_} << " /Lang " << file_->text(info_.language)
           << " /ViewerPreferences << /DisplayDocTitle true >> ";
    if (tagged()) {
        structureRoot_ = file_->reserve();
        *file_ << "/MarkInfo << /Marked true >> /StructTreeRoot " << ObjectRef{structureRoot_} << " ";
    }
    if (archive || info_.ua == PdfUa::Ua1) {
        metadata_ = file_->reserve();
        *file_ << "/Metadata " << ObjectRef{metadata_} << " ";
    }
    if (archive) {
        outputIntent_ = file_->reserve();
        *file_ << "/OutputIntents [" << ObjectRef{outputIntent_} << "] ";
    }
    if (info_.encryption) *file_ << "/Extensions << /ADBE << /BaseVersion /1.7 /ExtensionLevel 8 >> >> ";
    *file_ << ">>\n";
    file_->endObject();
}

// The XMP packet, unfiltered so archive tools can read it without a PDF parser, and the output
// intent that says what the device RGB colours of the pages mean.
void ExportPdfOutput::writeMetadata() {
    // Runs at the end of the document, from the same info_ fields as the info dictionary, so that
    // the title and date of the two agree.
    const std::string xmp = archiveXmp(info_.archive, {info_.title, info_.creator, info_.created, info_.ua});
    file_->writeStream(metadata_, xmp, "/Type /Metadata /Subtype /XML", StreamData::AsIs);
}

void ExportPdfOutput::writeArchiveObjects() {
    // The profile gets its number first and its stream after the intent's endObject, as one
    // indirect object cannot be written inside another.
    const int profile = file_->reserve();
    file_->beginObject(outputIntent_);
    const std::string condition = file_->text("sRGB IEC61966-2.1");
    *file_ << "<< /Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier " << condition << " /Info "
           << condition << " /DestOutputProfile " << ObjectRef{profile} << " >>\n";
    file_->endObject();
    // The profile is deflated already, so it is stored as it is and the dictionary names the
    // filter itself.
    file_->writeStream(profile, resources_.colourProfile.deflatedProfile(),
                       "/N " + std::to_string(SrgbProfile::kComponents) + " /Filter /FlateDecode",
                       StreamData::AsIs);
}

// The pointer in the result stays good while more faces are added: subsets_ holds its subsets by
// unique_ptr, so growing the vector does not move them.
ExportPdfOutput::SubsetGlyph ExportPdfOutput::subsetGlyph(const PlacedGlyph& placed, char16_t character) {
    PdfFontSubset& subset = subsetOf(placed.face);
    return {&subset, subset.use(placed.glyph, character)};
}

// One font per face: a face the template's captions use starts with their glyphs.
PdfFontSubset& ExportPdfOutput::subsetOf(int face) {
    // A reference to the face's slot, so that the assignment below records the new subset for
    // later calls.
    PdfFontSubset*& subset = subsetOfFace_[face];
    if (subset) return *subset;
    const SharedSubset* common = commonGlyphsOf(face);
    subsets_.push_back(common
                           ? std::make_unique<PdfFontSubset>(common->glyphs, file_->reserve())
                           : std::make_unique<PdfFontSubset>(resources_.fonts.face(face), file_->reserve()));
    // Must grow in step with subsets_, null entries included: endDocument pairs the two by index.
    packedStarts_.push_back(common ? &common->outlines : nullptr);
    subset = subsets_.back().get();
    return *subset;
}

// Null when no common texts were given or when they use no glyph of this face; the subset then
// starts from the bare face. The shared subsets are fetched at the first request and the pointer
// kept for the rest of the document.
const SharedSubset* ExportPdfOutput::commonGlyphsOf(int face) {
    if (info_.commonTexts.empty()) return nullptr;
    if (!common_) common_ = &resources_.sharedSubsets.of(resources_.fonts, info_.commonTexts);
    const auto found = common_->find(face);
    return found == common_->end() ? nullptr : found->second.get();
}

std::string ExportPdfOutput::imageName(const QImage& image) {
    // Archive files get the image flattened on white, others keep its alpha.
    const ImageStream& stream = resources_.images.of(
        image, info_.archive == PdfArchive::None ? ImageAlpha::Keep : ImageAlpha::FlattenOnWhite);
    // An image counts as already written when the cache returns the very same stream object;
    // addresses are compared, not pixels. A logo repeated on every page is thus stored once.
    auto found = std::find_if(imageObjects_.begin(), imageObjects_.end(),
                              [&](const auto& entry) { return entry.first == &stream; });
    if (found == imageObjects_.end()) {
        const int object = file_->reserve();
        // 0 stands for no mask: an image without alpha gets neither the /SMask entry nor a second
        // stream.
        const int mask = stream.alpha.empty() ? 0 : file_->reserve();
        const std::string size =
            "/Width " + std::to_string(stream.width) + " /Height " + std::to_string(stream.height);
        std::string entries = "/Type /XObject /Subtype /Image " + size +
                              " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode";
        if (mask) entries += " /SMask " + toString(ObjectRef{mask});
        file_->writeStream(object, stream.rgb, entries, StreamData::AsIs);
        if (mask) {
            file_->writeStream(mask, stream.alpha,
                               "/Type /XObject /Subtype /Image " + size +
                                   " /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode",
                               StreamData::AsIs);
        }
        imageObjects_.emplace_back(&stream, object);
        found = imageObjects_.end() - 1;
    }
    // The name carries the object number, and endDocument lists the image in the shared resources
    // under the same name, so the two must be changed together.
    return "Im" + std::to_string(found->second);
}

void ExportPdfOutput::addPage(Page page) {
    if (!file_) beginDocument();
    // The page's place in the document, taken before the page is added; the structure tree and
    // /StructParents both use it, so it has to be the same in both.
    const int pageIndex = static_cast<int>(pages_.size());
    PageContent content(*this, page, pageIndex);
    for (const DrawOp& op : page.ops) std::visit(content, op);
    const int contents = file_->reserve();
    const int pageObject = file_->reserve();
    // Written only once all operations are drawn, because drawing can itself write image objects
    // to the file.
    file_->writeStream(contents, content.take());
    const QSize size = pagePoints(page);
    file_->beginObject(pageObject);
    *file_ << "<< /Type /Page /Parent " << ObjectRef{pagesRoot_} << " /MediaBox [0 0 " << size.width()
           << size.height() << "] /Resources " << ObjectRef{resourcesObject_} << " /Contents "
           << ObjectRef{contents};
    // Tab order by structure, for a signature's field added later.
    if (tagged()) *file_ << " /StructParents " << pageIndex << "/Tabs /S";
    *file_ << " >>\n";
    file_->endObject();
    // The order of these numbers becomes the page order in /Kids.
    pages_.push_back(pageObject);
}

// A second call does nothing. With no pages added, the document is still begun here and ends with
// an empty page list.
void ExportPdfOutput::endDocument() {
    if (finished_) return;
    if (!file_) beginDocument();
    // Set before the writing starts, so a call after a failure part way does not write the same
    // objects again.
    finished_ = true;
    // PDF/A-1 asks for a CIDSet with an embedded CID font subset; later parts do not require one.
    const CidSet cidSet = info_.archive == PdfArchive::A1b ? CidSet::Include : CidSet::Omit;
    // Every page has been drawn by now, so each subset holds all the glyphs it will need.
    for (std::size_t i = 0; i < subsets_.size(); ++i) subsets_[i]->write(*file_, cidSet, packedStarts_[i]);
    if (info_.archive != PdfArchive::None) writeArchiveObjects();
    // Tests the reserved number rather than the archive level, since a PDF/UA file has metadata
    // without being an archive.
    if (metadata_) writeMetadata();
    // Takes the object numbers of all pages, so it has to follow the last addPage.
    if (tagged()) structure_.write(*file_, structureRoot_, pages_);

    // One resource dictionary serves all pages; it can be written only now that the document's
    // fonts and images are known.
    file_->beginObject(resourcesObject_);
    *file_ << "<< /Font <<";
    for (const auto& subset : subsets_)
        *file_ << " /F" << subset->fontObject() << ObjectRef{subset->fontObject()};
    *file_ << " >> /XObject <<";
    for (const auto& [stream, object] : imageObjects_) *file_ << " /Im" << object << ObjectRef{object};
    *file_ << " >> >>\n";
    file_->endObject();

    file_->beginObject(pagesRoot_);
    *file_ << "<< /Type /Pages /Kids [";
    for (int page : pages_) *file_ << ObjectRef{page} << " ";
    *file_ << "] /Count " << static_cast<int>(pages_.size()) << ">>\n";
    file_->endObject();

    file_->beginObject(infoObject_);
    *file_ << "<< /Title " << file_->unicodeText(info_.title) << " /Creator " << file_->text(info_.creator)
           << " /Producer " << file_->text(info_.creator);
    // An invalid date leaves both date entries out.
    if (info_.created.isValid()) {
        const std::string date = file_->text(pdfDate(info_.created));
        *file_ << " /CreationDate " << date;
        // The XMP packet states a modification date; the two must agree.
        if (info_.archive != PdfArchive::None) *file_ << " /ModDate " << date;
    }
    *file_ << " >>\n";
    file_->endObject();
    // Comes after every reserved object has been written, with the catalog and info dictionary
    // named as the file's entry points.
    file_->finish(catalog_, infoObject_);
}

}  // namespace bp::exporter
