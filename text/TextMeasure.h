#pragma once
// The one measuring service: advance widths, in template pixels, of GBK characters drawn in a
// template font. Line splitting, AutoSize and label wrapping all measure here, and painting uses
// the same QFont (toQFont), so what is measured is what is drawn. Cached per font and character;
// the cache is per thread, so export workers on several threads never share it.
//
//   double w = bp::TextMeasure::textWidth({QStringLiteral("新宋体"), 9}, gbkName);
#include <memory>
#include <string_view>

#include "text/ReportFont.h"

namespace bp {

// The cached advances of one font on the calling thread; for loops over many characters.
class FontAdvances {
public:
    explicit FontAdvances(ReportFont font);
    ~FontAdvances();
    FontAdvances(const FontAdvances&) = delete;
    FontAdvances& operator=(const FontAdvances&) = delete;

    // Advance of the one GBK character at text[pos] (pos < text.size()).
    double charAdvance(std::string_view text, std::size_t pos);

private:
    struct Cache;
    std::unique_ptr<Cache> cache_;
};

class TextMeasure {
public:
    // The calling thread's advances of font; the reference stays valid for the thread's life.
    static FontAdvances& advancesOf(const ReportFont& font);

    // Advance of the one GBK character at text[pos] (1 or 2 bytes, gbkCharLength); a bad byte
    // measures as the replacement character.
    static double charAdvance(const ReportFont& font, std::string_view text, std::size_t pos);
    // Sum of the advances of every character of text.
    static double textWidth(const ReportFont& font, std::string_view text);
};

}  // namespace bp
