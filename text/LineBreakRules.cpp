/*
 * Breaking is decided in two steps: breakClassOf reduces one character to a few flags, and
 * canBreakBetween weighs the flags of two neighbours. Neither keeps state, so a caller can
 * classify a line once and then query its gaps in any order. The precedence among the rules lies
 * wholly in the order of the tests in canBreakBetween.
 */
#include "text/LineBreakRules.h"

#include <algorithm>
#include <array>

namespace bp {
namespace {

// Marks a line must not start with; GBK's middle dot decodes as U+00B7 or U+30FB.
constexpr std::array<char16_t, 22> kClosingMarks = {
    u'。', u'，', u'、', u'；', u'：', u'？', u'！', u'”',  u'’',  u'）', u'〕',
    u'】', u'》', u'〉', u'．', u'～', u'·',  u'・', u'／', u'」', u'』', u'］',
};
constexpr std::array<char16_t, 10> kOpeningMarks = {
    u'“', u'‘', u'（', u'〔', u'【', u'《', u'〈', u'「', u'『', u'［',
};
constexpr std::string_view kAsciiClosing = ",.;:?!)]}%";
constexpr std::string_view kAsciiOpening = "([{";

// One dash or ellipsis of a pair; both members of a pair share the canonical value.
char16_t inseparableKind(char16_t u) {
    switch (u) {
    case u'—':
    case u'―': return u'—';
    case u'…':
    case u'⋯': return u'…';
    default: return 0;
    }
}

template <std::size_t N>
bool isOneOf(const std::array<char16_t, N>& marks, char16_t u) {
    return std::find(marks.begin(), marks.end(), u) != marks.end();
}

}  // namespace

BreakClass breakClassOf(std::string_view bytes, QStringView unicode) {
    BreakClass cls;
    // Neither view may be empty where front() is read: bytes needs one byte, and unicode one unit
    // when that byte is 0x80 or above.
    const auto byte = static_cast<unsigned char>(bytes.front());
    if (byte == ' ' || byte == '\t') {
        cls.blank = true;
    } else if (byte < 0x80) {
        cls.ascii = true;
        cls.noBreakBefore = kAsciiClosing.find(static_cast<char>(byte)) != std::string_view::npos;
        cls.noBreakAfter = kAsciiOpening.find(static_cast<char>(byte)) != std::string_view::npos;
    } else {
        const char16_t u = unicode.front().unicode();
        cls.noBreakBefore = isOneOf(kClosingMarks, u);
        cls.noBreakAfter = isOneOf(kOpeningMarks, u);
        cls.inseparable = inseparableKind(u);
    }
    return cls;
}

bool canBreakBetween(const BreakClass& before, const BreakClass& after) {
    if (after.blank) return false;
    if (after.noBreakBefore) return false;
    if (before.noBreakAfter) return false;
    // Stands after the punctuation tests, so in "a )" the blank does not permit a break before the
    // bracket.
    if (before.blank) return true;
    // Without the zero test, two ordinary Chinese characters, both 0, would match as a pair and
    // never be parted.
    if (before.inseparable != 0 && before.inseparable == after.inseparable) return false;
    if (before.ascii && after.ascii) return false;
    return true;
}

}  // namespace bp
