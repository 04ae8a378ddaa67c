#pragma once
// The template model: report settings, bands and elements, as a template file describes them.
// Geometry is in template pixels (96 dpi), each element relative to its band's top-left corner.
// Captions are GBK. Report logic changes elements in place; the changes last for the job.
#include <QColor>
#include <QImage>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layout/ContentTag.h"
#include "layout/TemplateUnits.h"
#include "text/LabelLayout.h"
#include "text/ReportFont.h"

namespace bp {

class MemoryTable;

namespace colors {
inline const QColor clWhite{255, 255, 255};
inline const QColor clSilver{192, 192, 192};
inline const QColor clWindowText{0, 0, 0};
inline const QColor clScrollBar{224, 224, 224};
}  // namespace colors

enum class ElementKind { Label, DBText, Shape, Image, SysData };
enum class BandKind { Title, PageHeader, PageFooter, ColumnHeader, GroupHeader, SubDetail };

struct Element {
    std::string name;
    ElementKind kind = ElementKind::Label;
    int left = 0, top = 0, width = 0, height = 0;

    // Label, data text, system data.
    std::string caption;  // GBK; for a data text, the text of its column in the current row
    Alignment alignment = Alignment::Left;
    bool autoSize = false;
    bool wordWrap = true;
    bool transparent = false;
    QColor color = colors::clWhite;
    ReportFont font;

    // Data text binding, set at run time.
    std::weak_ptr<MemoryTable> dataSet;
    std::string dataField;

    // Picture, drawn at its own size from the top-left corner, clipped to the box.
    QImage picture;

    // What its text is to a reader; the placement is set as the band prints.
    ContentTag tag;
};

struct Band;
using BandBeforePrint = std::function<void(Band& band, bool& printBand)>;

struct Band {
    std::string name;
    BandKind kind = BandKind::Title;
    int height = 0;
    QColor color = colors::clWhite;
    ReportFont font;
    std::string linkBand;    // name of the band whose height the space check adds
    std::string headerBand;  // sub-detail only: its group header band
    bool printIfEmpty = true;
    std::weak_ptr<MemoryTable> dataSet;  // sub-detail only, bound at run time
    BandBeforePrint beforePrint;         // bound from the template's event name
    std::vector<Element> elements;

    Element* findElement(std::string_view elementName);
};

struct PageSettings {
    int width = kA4WidthPixels;
    int height = kA4HeightPixels;
    int topMargin = 0, bottomMargin = 0, leftMargin = 0, rightMargin = 0;
    bool firstPageHeader = true;
    bool lastPageFooter = true;
    int copies = 1;
    bool duplex = false;
};

struct ReportTemplate {
    std::string name;  // root object, e.g. frmBillPrintJJJYDZD
    PageSettings page;
    ReportFont font;
    std::vector<Band> bands;         // template order
    std::string language = "zh-CN";  // of the printed text

    Band* findBand(std::string_view bandName);
    // Throws bp::Error naming what is missing; for report code that relies on template names.
    Band& band(std::string_view bandName);
    Element& element(std::string_view elementName);
};

}  // namespace bp
