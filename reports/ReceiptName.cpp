#include "reports/ReceiptName.h"

#include "layout/QuickRep.h"
#include "reports/LabelLines.h"

namespace bp {
namespace {

// Outer width of the receipt cell's measuring box, in template pixels.
constexpr int kReceiptNameWidth = 111;

}  // namespace

bool putReceiptName(QuickRep& report, std::string_view name) {
    Element& upper = report.element("LabName1");
    Element& lower = report.element("LabName3");
    if (putWrappedLines(name, kReceiptNameWidth, upper, lower) != 1) return false;
    lower.caption.clear();
    upper.top = kReceiptSingleLineTop;
    lower.top = kReceiptSingleLineTop;
    lower.width = 0;
    return true;
}

}  // namespace bp
