#pragma once
// The export's PDF writer: paints pages of the page model straight into PDF operators, with the
// fonts embedded as subsets cut from glyph data the worker has read once. Qt's own PDF writer
// rebuilds every font from scratch for every file (and scans the whole Unicode range per font
// for its text map), which costs more than everything else a statement needs; this writer
// makes the same pages at a fraction of that.
//
// Text is placed at the advances the layout measured, in the faces Qt resolves the template
// fonts to (fallback faces included), so the page looks as the printer's does.
//
//   PdfWriter pdf(file, resources, info);
//   runPrint(report, pdf);
#include <QDateTime>
#include <QIODevice>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "layout/Page.h"
#include "pdf/ArchiveMetadata.h"
#include "pdf/FontLibrary.h"
#include "pdf/ImageStreams.h"
#include "pdf/PdfArchive.h"
#include "pdf/PdfEncryption.h"
#include "pdf/PdfFile.h"
#include "pdf/PdfFontSubset.h"
#include "pdf/SharedSubsets.h"
#include "pdf/StructureTree.h"

namespace bp::pdf {

// What a worker keeps between documents.
struct ExportResources {
    FontLibrary fonts;
    ImageStreams images;
    SrgbProfile colourProfile;  // read when the first archive file is written
    SharedSubsets sharedSubsets;
};

// Tagged: the text is marked content in a structure tree that reads in the template's order,
// the rest artifacts. Untagged files are for comparing the cost of it.
enum class Tagging { On, Off };

struct PdfDocumentInfo {
    std::string title = "BillPrintOrvel";  // UTF-8; the report's own title once it has described itself
    std::string language = "zh-CN";
    std::string creator = "BillPrintOrvel";
    QDateTime created;  // invalid: no creation date
    // An archive file also carries XMP metadata, an sRGB output intent and a document ID, and
    // its pictures lose their transparency.
    PdfArchive archive = PdfArchive::None;
    Tagging tagging = Tagging::On;
    PdfUa ua = PdfUa::None;  // Ua1: metadata claims PDF/UA-1 (the file is tagged either way)
    // What every document of this kind prints (its template's fixed captions). Their glyphs start
    // each font, their outlines deflated together once per worker; none: fonts of the document's glyphs only.
    std::vector<FixedText> commonTexts;
    // Lent; none: a plain file. Never with an archive, which forbids encryption.
    const PdfEncryption* encryption = nullptr;
    // ForUpdate: the finished file is kept (takeFinished) for a signature to be appended.
    KeepWritten keep = KeepWritten::No;
};

class PdfWriter : public PageSink {
public:
    PdfWriter(QIODevice& device, ExportResources& resources, PdfDocumentInfo info);
    ~PdfWriter() override;

    // The title (with the customer) and the language of the report's text.
    void describeDocument(const DocumentFacts& facts) override;
    // Throw bp::Error when the device refuses bytes.
    void beginDocument() override;
    void addPage(Page page) override;
    void endDocument() override;
    // After endDocument, with KeepWritten::ForUpdate: the file as written.
    FinishedPdf takeFinished();

private:
    void writeArchiveObjects();
    void writeMetadata();
    bool tagged() const { return info_.tagging == Tagging::On; }

    friend class PageContent;
    struct SubsetGlyph {
        PdfFontSubset* subset;
        GlyphId glyph;
    };
    SubsetGlyph subsetGlyph(const PlacedGlyph& placed, char16_t character);
    PdfFontSubset& subsetOf(int face);
    const SharedSubset* commonGlyphsOf(int face);
    std::string imageName(const QImage& image);

    QIODevice& device_;
    ExportResources& resources_;
    PdfDocumentInfo info_;
    std::unique_ptr<PdfFile> file_;
    int catalog_ = 0, pagesRoot_ = 0, resourcesObject_ = 0, infoObject_ = 0;
    int metadata_ = 0;       // archive and PDF/UA files only
    int outputIntent_ = 0;   // archive files only
    int structureRoot_ = 0;  // tagged files only
    StructureTree structure_;
    StructureTreeObjects structureObjects_;  // once written
    std::vector<int> pages_;
    double lastPageHeight_ = 0;  // points
    // In order of first use, so the file does not depend on what the worker did before.
    std::vector<std::unique_ptr<PdfFontSubset>> subsets_;
    std::vector<const PackedOutlines*> packedStarts_;  // by subset; null: all its glyphs its own
    std::map<int, PdfFontSubset*> subsetOfFace_;
    const SharedFaces* common_ = nullptr;
    std::vector<std::pair<const ImageStream*, int>> imageObjects_;
    bool finished_ = false;
};

}  // namespace bp::pdf
