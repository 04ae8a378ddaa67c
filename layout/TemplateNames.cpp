/*
 * Fixes the spellings a template file may use for band and element kinds, alignments, charsets and
 * colours, and the keys allowed on each kind of element. Each table is a function-local static,
 * built on first use and handed out by const reference for lookupName to scan from front to back.
 * The key list is different: it is built anew for each call, so the caller owns it.
 */
#include "layout/TemplateNames.h"

#include <initializer_list>

namespace bp {

// The match in lookupName is exact, case included: "title" finds nothing here and fails the
// reader.
const NameTable<BandKind>& bandKinds() {
    static const NameTable<BandKind> table{{"Title", BandKind::Title},
                                           {"PageHeader", BandKind::PageHeader},
                                           {"PageFooter", BandKind::PageFooter},
                                           {"ColumnHeader", BandKind::ColumnHeader},
                                           {"GroupHeader", BandKind::GroupHeader},
                                           {"SubDetail", BandKind::SubDetail}};
    return table;
}

const NameTable<ElementKind>& elementKinds() {
    static const NameTable<ElementKind> table{{"Label", ElementKind::Label},
                                              {"DBText", ElementKind::DBText},
                                              {"Shape", ElementKind::Shape},
                                              {"Image", ElementKind::Image},
                                              {"SysData", ElementKind::SysData}};
    return table;
}

const NameTable<Alignment>& alignments() {
    static const NameTable<Alignment> table{
        {"Left", Alignment::Left}, {"Center", Alignment::Center}, {"Right", Alignment::Right}};
    return table;
}

const NameTable<int>& charsets() {
    static const NameTable<int> table{{"Default", ReportFont::kDefaultCharset},
                                      {"GB2312", ReportFont::kGb2312Charset}};
    return table;
}

// A colour must be listed here to be usable in a template, even if the colors namespace defines
// it.
const NameTable<QColor>& colorNames() {
    static const NameTable<QColor> table{{"clWhite", colors::clWhite},
                                         {"clSilver", colors::clSilver},
                                         {"clScrollBar", colors::clScrollBar},
                                         {"clWindowText", colors::clWindowText}};
    return table;
}

// Six keys are common to all kinds. A Shape stops there, an Image has 7, a Label 13, and DBText
// and SysData 14 each.
std::vector<std::string_view> elementKeys(ElementKind kind) {
    std::vector<std::string_view> keys{"name", "kind", "left", "top", "width", "height"};
    // The views point at string literals, so they stay valid after the braced list is gone and the
    // vector is returned.
    const auto add = [&keys](std::initializer_list<std::string_view> more) {
        keys.insert(keys.end(), more.begin(), more.end());
    };
    const bool hasText =
        kind == ElementKind::Label || kind == ElementKind::DBText || kind == ElementKind::SysData;
    if (hasText) {
        add({"caption", "alignment", "autoSize", "wordWrap", "transparent", "color", "font"});
    }
    if (kind == ElementKind::DBText) add({"dataField"});
    if (kind == ElementKind::SysData) add({"data"});
    if (kind == ElementKind::Image) add({"picture"});
    return keys;
}

}  // namespace bp
