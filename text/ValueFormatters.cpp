#include "text/ValueFormatters.h"

#include <algorithm>

#include "text/AmountReader.h"
#include "text/AmountWriter.h"

namespace bp {
namespace {

// GBK bytes of the characters the formatters write.
constexpr std::string_view kYear = "\xC4\xEA";   // 年
constexpr std::string_view kMonth = "\xD4\xC2";  // 月
constexpr std::string_view kDay = "\xC8\xD5";    // 日
constexpr std::string_view kYuan = "\xD4\xAA";   // 元

// Characters from..to (1-based, inclusive) of text; positions past the end give nothing.
std::string_view characters(std::string_view text, std::size_t from, std::size_t to) {
    if (from > text.size()) return {};
    return text.substr(from - 1, to - from + 1);
}

// "05" is written 5; any other pair as it stands.
std::string_view withoutLeadingZero(std::string_view text, std::size_t from) {
    if (from <= text.size() && text[from - 1] == '0') return characters(text, from + 1, from + 1);
    return characters(text, from, from + 1);
}

}  // namespace

std::string FormatChineseDate(std::string_view yyyymmdd) {
    std::string out;
    out.append(characters(yyyymmdd, 1, 4)).append(kYear);
    out.append(withoutLeadingZero(yyyymmdd, 5)).append(kMonth);
    out.append(withoutLeadingZero(yyyymmdd, 7)).append(kDay);
    return out;
}

std::string MaskMiddle(std::string_view text, int n) {
    const std::size_t keep = static_cast<std::size_t>(std::max(n, 0));
    const std::size_t length = text.size();
    if (length <= keep) {
        // A text no longer than the kept ends: the whole text, then all of it but its last
        // character, as the system has always printed it.
        std::string out(text);
        if (length > 1) out.append(text.substr(0, length - 1));
        return out;
    }
    std::string out(text.substr(0, keep));
    if (length > 2 * keep) out.append(length - 2 * keep, '*');
    out.append(text.substr(length - keep));
    return out;
}

std::string FormatAmount(std::string_view text) {
    std::string commaFree;
    std::copy_if(text.begin(), text.end(), std::back_inserter(commaFree), [](char c) { return c != ','; });
    return writeAmount(readAmount(commaFree));
}

std::string FormatAmountWithUnit(std::string_view text) { return FormatAmount(text).append(kYuan); }

}  // namespace bp
