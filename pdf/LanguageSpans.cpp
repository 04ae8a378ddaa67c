#include "pdf/LanguageSpans.h"

#include "text/Gbk.h"

namespace bp::pdf {
namespace {

bool isLatinLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAscii(char c) { return c >= ' ' && c < 127; }

bool inCjkLanguage(std::string_view language) {
    const std::string_view primary = language.substr(0, language.find('-'));
    return primary == "zh" || primary == "ja" || primary == "ko";
}

}  // namespace

std::vector<LanguageSpan> otherLanguageSpans(std::string_view text, std::string_view documentLanguage) {
    std::vector<LanguageSpan> spans;
    if (!inCjkLanguage(documentLanguage)) return spans;
    for (std::size_t pos = 0; pos < text.size();) {
        if (!isLatinLetter(text[pos])) {
            pos += gbkCharLength(text, pos);
            continue;
        }
        // From a letter over the ASCII that follows, up to its last letter; a word of one
        // letter (a ticked box's "A") or digits alone stay in the document's language.
        const std::size_t begin = pos;
        std::size_t end = pos, letters = 0, mostLetters = 0;
        for (; pos < text.size() && isAscii(text[pos]); ++pos) {
            letters = isLatinLetter(text[pos]) ? letters + 1 : 0;
            if (letters > mostLetters) mostLetters = letters;
            if (isLatinLetter(text[pos])) end = pos + 1;
        }
        if (mostLetters >= 2) spans.push_back({begin, end, "en"});
    }
    return spans;
}

}  // namespace bp::pdf
