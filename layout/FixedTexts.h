#pragma once
// The captions a template prints on every document made from it, with their fonts, for writers
// that prepare their glyphs once for all those documents.
#include <string>
#include <vector>

#include "layout/ReportTemplate.h"

namespace bp {

struct FixedText {
    ReportFont font;
    std::string text;  // GBK
};

// The label captions of every band, in template order.
std::vector<FixedText> fixedTexts(const ReportTemplate& report);

}  // namespace bp
