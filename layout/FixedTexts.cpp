/*
 * Collects the font and caption of label elements band by band; empty captions are skipped and
 * repeated ones stay repeated.
 */
#include "layout/FixedTexts.h"

namespace bp {

std::vector<FixedText> fixedTexts(const ReportTemplate& report) {
    std::vector<FixedText> texts;
    for (const Band& band : report.bands)
        for (const Element& element : band.elements)
            if (element.kind == ElementKind::Label && !element.caption.empty())
                texts.push_back({element.font, element.caption});
    return texts;
}

}  // namespace bp
