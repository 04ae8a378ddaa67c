#include "text/ValueFormatters.h"

#include <algorithm>
#include <vector>

#include "text/AmountReader.h"
#include "text/AmountWriter.h"
#include "text/Gbk.h"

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
    // Counted in characters, so a GBK character at a cut is kept or starred whole.
    std::vector<std::string_view> chars;
    for (std::size_t pos = 0; pos < text.size();) {
        const auto length = static_cast<std::size_t>(gbkCharLength(text, pos));
        chars.push_back(text.substr(pos, length));
        pos += length;
    }
    const auto joined = [&](std::size_t from, std::size_t to) {
        std::string out;
        for (std::size_t i = from; i < to; ++i) out.append(chars[i]);
        return out;
    };
    const std::size_t keep = static_cast<std::size_t>(std::max(n, 0));
    const std::size_t length = chars.size();
    if (length <= keep) {
        // A text no longer than the kept ends: the whole text, then all of it but its last
        // character, as the system has always printed it.
        return length > 1 ? joined(0, length) + joined(0, length - 1) : std::string(text);
    }
    std::string out = joined(0, keep);
    if (length > 2 * keep) out.append(length - 2 * keep, '*');
    return out + joined(length - keep, length);
}

std::string FormatAmount(std::string_view text) {
    std::string commaFree;
    std::copy_if(text.begin(), text.end(), std::back_inserter(commaFree), [](char c) { return c != ','; });
    return writeAmount(readAmount(commaFree));
}

std::string FormatAmountWithUnit(std::string_view text) { return FormatAmount(text).append(kYuan); }

}  // namespace bp
