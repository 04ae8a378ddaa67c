/*
 * Walks a loaded template and throws at the first fault: the report font first, then the bands
 * with their elements in template order, then the bands and elements the report binds. Nothing is
 * changed or collected, so one run tells of one fault, and a font or placement fault hides a
 * missing binding. The checks throw through fail, which names the source, the template and the
 * owner.
 */
#include "layout/TemplateCheck.h"

#include <QFont>
#include <QFontDatabase>

#include "text/Error.h"

namespace bp {

namespace {

std::string_view elementKindName(ElementKind kind) {
    switch (kind) {
    case ElementKind::Label: return "Label";
    case ElementKind::DBText: return "DBText";
    case ElementKind::Shape: return "Shape";
    case ElementKind::Image: return "Image";
    case ElementKind::SysData: return "SysData";
    }
    return "?";
}

std::string_view bandKindName(BandKind kind) {
    switch (kind) {
    case BandKind::Title: return "Title";
    case BandKind::PageHeader: return "PageHeader";
    case BandKind::PageFooter: return "PageFooter";
    case BandKind::ColumnHeader: return "ColumnHeader";
    case BandKind::GroupHeader: return "GroupHeader";
    case BandKind::SubDetail: return "SubDetail";
    }
    return "?";
}

// Decides whose font is checked. Shapes and images have a font field too, but it is left
// unchecked.
bool hasText(ElementKind kind) {
    return kind == ElementKind::Label || kind == ElementKind::DBText || kind == ElementKind::SysData;
}

class Checker {
public:
    Checker(const ReportTemplate& report, std::string source) : report_(report), source_(std::move(source)) {}

    void check(const TemplateBindings& bindings) const {
        checkFont(report_.name, report_.font);
        for (std::size_t i = 0; i < report_.bands.size(); ++i) checkBand(report_.bands[i], i);
        for (const BoundBand& bound : bindings.bands) checkBound(bound);
        for (const BoundElement& bound : bindings.elements) checkBound(bound);
    }

private:
    // With source a.json, template frmX and owner "element E1", the parts read "a.json: frmX,
    // element E1: ...".
    [[noreturn]] void fail(const std::string& owner, const std::string& problem) const {
        throw Error::fromUtf8({}, source_, ": " + report_.name + ", " + owner + ": " + problem);
    }

    void checkFont(const std::string& owner, const ReportFont& font) const {
        // A template face is drawn when it or a registered substitute is installed.
        if (QFontDatabase::hasFamily(font.face)) return;
        // Substitutes are tried one level deep, without following a substitute's own substitutes;
        // an empty list falls through to the failure.
        for (const QString& substitute : QFont::substitutes(font.face))
            if (QFontDatabase::hasFamily(substitute)) return;
        fail(owner, "no installed font for the face '" + font.face.toStdString() + "'");
    }

    // The band's own font must be installed even when the band has no elements.
    void checkBand(const Band& band, std::size_t index) const {
        const std::string owner = "band " + band.name;
        checkFont(owner, band.font);
        if (band.kind == BandKind::GroupHeader && !headerOwnerBefore(band, index))
            fail(owner, "a group header must stand before the SubDetail band that names it as headerBand");
        for (const Element& element : band.elements) checkElement(band, element);
    }

    // True when a sub-detail after index names this band as its header.
    bool headerOwnerBefore(const Band& header, std::size_t index) const {
        // Starts after the header itself, so a group header in last place fails. The other band's
        // kind needs no test here, as the loader refuses a headerBand on anything but a SubDetail
        // band.
        for (std::size_t i = index + 1; i < report_.bands.size(); ++i)
            if (report_.bands[i].headerBand == header.name) return true;
        return false;
    }

    void checkElement(const Band& band, const Element& element) const {
        // Only the top-left corner is tested. On a page 800 px wide, left 799 passes and left 800
        // fails; in a band of height 0 even top 0 fails, so such a band can hold no elements.
        const std::string owner = "element " + element.name;
        // The box must start on the page and in its band; what overhangs is clipped.
        if (element.left < 0 || element.top < 0 || element.left >= report_.page.width ||
            element.top >= band.height) {
            fail(owner, "the box at " + std::to_string(element.left) + "," + std::to_string(element.top) +
                            " lies off the page (" + std::to_string(report_.page.width) + " px wide, band " +
                            band.name + " " + std::to_string(band.height) + " px high)");
        }
        if (hasText(element.kind)) checkFont(owner, element.font);
    }

    // The kind compared is the one left after the loader resolved its references: a band that some
    // sub-detail names as headerBand counts as GroupHeader here, whatever kind its file gave.
    void checkBound(const BoundBand& bound) const {
        for (const Band& band : report_.bands) {
            if (band.name != bound.name) continue;
            if (band.kind != bound.kind)
                fail("band " + band.name, "must be a " + std::string(bandKindName(bound.kind)) + " band");
            return;
        }
        fail("band " + std::string(bound.name), "missing: the report binds it");
    }

    // Looks through all bands, so a template may move a bound element to another band as long as
    // its name and kind stay the same.
    void checkBound(const BoundElement& bound) const {
        for (const Band& band : report_.bands) {
            for (const Element& element : band.elements) {
                if (element.name != bound.name) continue;
                if (element.kind != bound.kind) {
                    fail("element " + element.name, "must be a " + std::string(elementKindName(bound.kind)) +
                                                        ", not a " +
                                                        std::string(elementKindName(element.kind)));
                }
                return;
            }
        }
        fail("element " + std::string(bound.name), "missing: the report fills it");
    }

    // A reference, so the checker must not outlive the template; checkTemplate uses a temporary
    // that ends with the call.
    const ReportTemplate& report_;
    std::string source_;
};

}  // namespace

void checkTemplate(const ReportTemplate& report, const TemplateBindings& bindings,
                   const std::string& source) {
    Checker(report, source).check(bindings);
}

}  // namespace bp
