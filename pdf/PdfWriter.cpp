/*
 * Writes a PDF in one pass: object numbers are reserved early so that objects written first can
 * refer to ones written last. Each page goes out as it arrives, and painting it collects the
 * fonts, images and structure that all pages share. endDocument then writes what is known only
 * after the last page: the fonts, the metadata, the structure tree, the shared resources, the page
 * tree and the document information. Both addPage and endDocument start the document if nobody
 * has, and takeFinished works only after endDocument.
 */
#include "pdf/PdfWriter.h"

#include <algorithm>
#include <variant>

#include "pdf/PageContent.h"
#include "pdf/PdfDate.h"
#include "pdf/ReadingOrder.h"
#include "text/Error.h"
#include "text/Gbk.h"

namespace bp::pdf {

PdfWriter::PdfWriter(QIODevice& device, ExportResources& resources, PdfDocumentInfo info)
    : device_(device), resources_(resources), info_(std::move(info)) {}

PdfWriter::~PdfWriter() = default;

// An empty fact leaves the value from the constructor. The language must arrive before
// beginDocument, which writes it into the catalog; the title is not used until endDocument.
void PdfWriter::describeDocument(const DocumentFacts& facts) {
    if (!facts.title.empty()) info_.title = gbkToUtf8(facts.title);
    if (!facts.language.empty()) info_.language = facts.language;
}

void PdfWriter::beginDocument() {
    const bool archive = info_.archive != PdfArchive::None;
    // PDF/A forbids encryption; the options refuse the pair before any file is made.
    if (archive && info_.encryption) throw Error("An archive PDF cannot be encrypted");
    // Both standards demand a structure tree, so this fails before a byte of the file is written.
    if ((info_.archive == PdfArchive::A2a || info_.ua == PdfUa::Ua1) && !tagged())
        throw Error("PDF/A-2a and PDF/UA need a tagged PDF");
    PdfFileOptions options;
    options.encryption = info_.encryption;
    options.keep = info_.keep;
    if (archive) {
        options.version = info_.archive == PdfArchive::A1b ? "1.4" : "1.7";
        options.id = DocumentId::FromContent;
    }
    // AES-256 came with Adobe's extension level 8 to 1.7, which readers of 1.7 know; PDF 2.0
    // would say the same but is newer than many readers. PDF/UA-1 asks for 1.7 too, except of a
    // PDF/A-1 file, which must stay 1.4.
    if ((info_.ua == PdfUa::Ua1 && info_.archive != PdfArchive::A1b) || info_.encryption)
        options.version = "1.7";
    // The structure elements go into object streams; PDF/A-1 forbids them.
    if (tagged() && info_.archive != PdfArchive::A1b) {
        options.objectStreams = ObjectStreams::FromVersion15;
        // Only raises an older version, so a 1.7 chosen above stays. Object streams came with PDF
        // 1.5.
        if (options.version < "1.5") options.version = "1.5";
    }
    file_ = std::make_unique<PdfFile>(device_, options);
    // The catalog, written next, names the page tree, which can't be written until all pages are
    // known. Pages name the shared resources in the same way.
    catalog_ = file_->reserve();
    pagesRoot_ = file_->reserve();
    resourcesObject_ = file_->reserve();
    infoObject_ = file_->reserve();
    // The catalog and the page tree stay in the open, where a signature's update reads them.
    file_->beginObject(catalog_, Packing::Open);
    *file_ << "<< /Type /Catalog /Pages " << ObjectRef{pagesRoot_} << " /Lang " << file_->text(info_.language)
           << " /ViewerPreferences << /DisplayDocTitle true >> ";
    if (tagged()) {
        structureRoot_ = file_->reserve();
        *file_ << "/MarkInfo << /Marked true >> /StructTreeRoot " << ObjectRef{structureRoot_} << " ";
    }
    if (archive || info_.ua == PdfUa::Ua1) {
        // A number other than 0 is also what tells endDocument to write the packet.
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
void PdfWriter::writeMetadata() {
    // Title, creator and date come from the same info_ as the information dictionary in
    // endDocument, so the two descriptions of the file agree.
    const std::string xmp = archiveXmp(info_.archive, {info_.title, info_.creator, info_.created, info_.ua});
    file_->writeStream(metadata_, xmp, "/Type /Metadata /Subtype /XML", StreamData::AsIs);
}

void PdfWriter::writeArchiveObjects() {
    // Reserved first so the output intent can name it, but written after that object is closed,
    // since objects can't nest.
    const int profile = file_->reserve();
    file_->beginObject(outputIntent_);
    const std::string condition = file_->text("sRGB IEC61966-2.1");
    *file_ << "<< /Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier " << condition << " /Info "
           << condition << " /DestOutputProfile " << ObjectRef{profile} << " >>\n";
    file_->endObject();
    // The profile is deflated already, so it is stored as it is and the filter is named by hand.
    file_->writeStream(profile, resources_.colourProfile.deflatedProfile(),
                       "/N " + std::to_string(SrgbProfile::kComponents) + " /Filter /FlateDecode",
                       StreamData::AsIs);
}

// The glyph returned is the number the subset gives it, not the one it has in the face, so it
// means something only together with that subset.
PdfWriter::SubsetGlyph PdfWriter::subsetGlyph(const PlacedGlyph& placed, char16_t character) {
    PdfFontSubset& subset = subsetOf(placed.face);
    return {&subset, subset.use(placed.glyph, character)};
}

// One font per face: a face the template's captions use starts with their glyphs.
PdfFontSubset& PdfWriter::subsetOf(int face) {
    // A reference into the map, so the assignment near the end fills the entry and the next call
    // for this face returns early.
    PdfFontSubset*& subset = subsetOfFace_[face];
    if (subset) return *subset;
    const SharedSubset* common = commonGlyphsOf(face);
    subsets_.push_back(common
                           ? std::make_unique<PdfFontSubset>(common->glyphs, file_->reserve())
                           : std::make_unique<PdfFontSubset>(resources_.fonts.face(face), file_->reserve()));
    // Kept in step with subsets_: endDocument pairs the two by index, so each subset needs an
    // entry here, even a null one.
    packedStarts_.push_back(common ? &common->outlines : nullptr);
    subset = subsets_.back().get();
    return *subset;
}

// Null when the document has no common texts or none of them uses this face; subsetOf then starts
// an empty font. The shared set is looked up once and kept for the rest of the document.
const SharedSubset* PdfWriter::commonGlyphsOf(int face) {
    if (info_.commonTexts.empty()) return nullptr;
    if (!common_) common_ = &resources_.sharedSubsets.of(resources_.fonts, info_.commonTexts);
    const auto found = common_->find(face);
    return found == common_->end() ? nullptr : found->second.get();
}

std::string PdfWriter::imageName(const QImage& image) {
    // An archive file takes the image flattened on white, so its stream should bring no alpha and
    // needs no mask.
    const ImageStream& stream = resources_.images.of(
        image, info_.archive == PdfArchive::None ? ImageAlpha::Keep : ImageAlpha::FlattenOnWhite);
    // Images are told apart by the address of their cached stream: one that comes back with the
    // same address is written once and named again.
    auto found = std::find_if(imageObjects_.begin(), imageObjects_.end(),
                              [&](const auto& entry) { return entry.first == &stream; });
    if (found == imageObjects_.end()) {
        const int object = file_->reserve();
        // 0 stands for no mask, and the image then gets no /SMask entry.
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
    // The name carries the object number, so object 12 is Im12; endDocument builds the resource
    // names from the same numbers.
    return "Im" + std::to_string(found->second);
}

void PdfWriter::addPage(Page page) {
    if (!file_) beginDocument();
    const int pageIndex = static_cast<int>(pages_.size());
    PageContent content(*this, page, pageIndex);
    if (tagged()) {
        // A tagged page is painted in reading order, so that its content stream follows the
        // structure tree as far as overlaps allow.
        for (const DrawOp* op : readingOrder(page)) std::visit(content, *op);
    } else {
        for (const DrawOp& op : page.ops) std::visit(content, op);
    }
    const int contents = file_->reserve();
    const int pageObject = file_->reserve();
    // Written only once painting is over: imageName writes its streams to the file at once, and
    // they must not land inside this one.
    file_->writeStream(contents, content.take());
    const QSize size = pagePoints(page);
    file_->beginObject(pageObject, Packing::Open);
    *file_ << "<< /Type /Page /Parent " << ObjectRef{pagesRoot_} << " /MediaBox [0 0 " << size.width()
           << size.height() << "] /Resources " << ObjectRef{resourcesObject_} << " /Contents "
           << ObjectRef{contents};
    // Tab order by structure, for a signature's field added later.
    if (tagged()) *file_ << " /StructParents " << pageIndex << "/Tabs /S";
    *file_ << " >>\n";
    file_->endObject();
    // The order here is the order of /Kids, and the position is the page index used for
    // /StructParents.
    pages_.push_back(pageObject);
    lastPageHeight_ = size.height();
}

void PdfWriter::endDocument() {
    if (finished_) return;
    if (!file_) beginDocument();
    // Set before the writing starts, so a call after a failure halfway does not write the closing
    // objects again.
    finished_ = true;
    // PDF/A-1 wants a CIDSet with each embedded CID font subset; other files go without.
    const CidSet cidSet = info_.archive == PdfArchive::A1b ? CidSet::Include : CidSet::Omit;
    // Fonts wait until now because any page may add glyphs to them.
    for (std::size_t i = 0; i < subsets_.size(); ++i) subsets_[i]->write(*file_, cidSet, packedStarts_[i]);
    if (info_.archive != PdfArchive::None) writeArchiveObjects();
    if (metadata_) writeMetadata();
    // Needs the page object numbers, so it can't run before the last page is written.
    if (tagged()) structureObjects_ = structure_.write(*file_, structureRoot_, pages_);

    // One dictionary serves all pages, so each page can use any font or image of the document.
    file_->beginObject(resourcesObject_);
    *file_ << "<< /Font <<";
    for (const auto& subset : subsets_)
        *file_ << " /F" << subset->fontObject() << ObjectRef{subset->fontObject()};
    *file_ << " >> /XObject <<";
    for (const auto& [stream, object] : imageObjects_) *file_ << " /Im" << object << ObjectRef{object};
    *file_ << " >> >>\n";
    file_->endObject();

    file_->beginObject(pagesRoot_, Packing::Open);
    *file_ << "<< /Type /Pages /Kids [";
    for (int page : pages_) *file_ << ObjectRef{page} << " ";
    *file_ << "] /Count " << static_cast<int>(pages_.size()) << ">>\n";
    file_->endObject();

    file_->beginObject(infoObject_);
    *file_ << "<< /Title " << file_->unicodeText(info_.title) << " /Creator " << file_->text(info_.creator)
           << " /Producer " << file_->text(info_.creator);
    if (info_.created.isValid()) {
        // Made once and used for both dates, which keeps them identical.
        const std::string date = file_->text(pdfDate(info_.created));
        *file_ << " /CreationDate " << date;
        // The XMP packet states a modification date; the two must agree.
        if (info_.archive != PdfArchive::None) *file_ << " /ModDate " << date;
    }
    *file_ << " >>\n";
    file_->endObject();
    file_->finish(catalog_, infoObject_);
}

// The file supplies its own record; the last page's object number and height and the structure's
// objects are known only to the writer and are added here.
FinishedPdf PdfWriter::takeFinished() {
    if (!finished_) throw Error("The PDF is not finished");
    FinishedPdf finished = file_->takeFinished();
    finished.lastPage = pages_.back();
    finished.lastPageHeight = lastPageHeight_;
    finished.structure = structureObjects_;
    return finished;
}

}  // namespace bp::pdf
