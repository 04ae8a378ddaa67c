#pragma once
// Stretches of a text in another language than the document's, for their own /Lang: in a
// document in Chinese, Japanese or Korean, a run of Latin words is English (the receipt's
// "信息变更回执 Receipt of information changes").
#include <string_view>
#include <vector>

namespace bp::pdf {

struct LanguageSpan {
    std::size_t begin, end;  // bytes of the GBK text
    std::string_view language;
};

// In text order; empty when all of it is in the document's language.
std::vector<LanguageSpan> otherLanguageSpans(std::string_view gbkText, std::string_view documentLanguage);

}  // namespace bp::pdf
