/*
 * Prepares a password in a fixed order: mapped() drops or replaces characters, Qt applies
 * normalization form KC, and the result is checked and returned as UTF-8. The checks come last
 * because normalization can produce characters the input did not hold. A refusal throws Error, so
 * no partly prepared password gets out.
 */
#include "pdf/PasswordPrep.h"

#include <QChar>
#include <QList>
#include <array>
#include <utility>

#include "text/Error.h"

namespace bp::pdf {
namespace {

using Range = std::pair<char32_t, char32_t>;

// RFC 3454 B.1: characters commonly mapped to nothing.
constexpr std::array<Range, 7> kMappedToNothing = {{{0x00AD, 0x00AD},
                                                    {0x034F, 0x034F},
                                                    {0x1806, 0x1806},
                                                    {0x180B, 0x180D},
                                                    {0x200B, 0x200D},
                                                    {0x2060, 0x2060},
                                                    {0xFE00, 0xFE0F}}};

// RFC 3454 C.2 to C.9 (C.1.2 spaces are mapped before): controls, private use, non-characters,
// surrogates, replacement and description characters, direction marks, tags.
constexpr std::array<Range, 22> kProhibited = {
    {{0x0000, 0x001F},   {0x007F, 0x009F},   {0x0340, 0x0341},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
     {0x180E, 0x180E},   {0x200C, 0x200F},   {0x2028, 0x202E},   {0x2060, 0x2063},   {0x206A, 0x206F},
     {0x2FF0, 0x2FFB},   {0xD800, 0xF8FF},   {0xFDD0, 0xFDEF},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFD},
     {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F}, {0xF0000, 0xFFFFD}, {0x100000, 0x10FFFD}}};

template <std::size_t N>
bool within(const std::array<Range, N>& ranges, char32_t c) {
    for (const auto& [low, high] : ranges)
        if (c >= low && c <= high) return true;
    return false;
}

// True for the last two code points of a plane: 0x1FFFE and 0x1FFFF both give 0xFFFE once masked.
bool isNonCharacter(char32_t c) { return (c & 0xFFFE) == 0xFFFE; }

// Step 1: non-ASCII spaces become a space, the mapped-to-nothing characters go.
QString mapped(const QString& text) {
    QString out;
    for (const char32_t c : text.toUcs4()) {
        if (within(kMappedToNothing, c)) continue;
        // U+0085 counts as a space to Qt but is a control, so it is kept here and refused later by
        // the range 0x007F to 0x009F.
        if (c != 0x20 && c != 0x85 && QChar::isSpace(c) && c > 0x7F) {
            out += QChar(u' ');
            continue;
        }
        out += QString::fromUcs4(&c, 1);
    }
    return out;
}

// RFC 3454 section 6: right-to-left text stands alone and at both ends.
void checkDirections(const std::u32string& text) {
    bool rightToLeft = false, leftToRight = false;
    for (const char32_t c : text) {
        const QChar::Direction direction = QChar::direction(c);
        rightToLeft |= direction == QChar::DirR || direction == QChar::DirAL;
        leftToRight |= direction == QChar::DirL;
    }
    if (!rightToLeft) return;
    // Digits are not right-to-left: a Hebrew letter followed by 1 is refused for its last
    // character, while a second Hebrew letter after the 1 makes it pass. front() and back() need
    // text that is not empty.
    const auto isRightToLeft = [](char32_t c) {
        return QChar::direction(c) == QChar::DirR || QChar::direction(c) == QChar::DirAL;
    };
    if (leftToRight || !isRightToLeft(text.front()) || !isRightToLeft(text.back()))
        throw Error("The password mixes right-to-left and left-to-right text");
}

}  // namespace

std::string saslPrep(const QString& password) {
    // Compatibility forms are replaced here, so the single character U+FB01 becomes the two
    // letters fi.
    const QString normalized = mapped(password).normalized(QString::NormalizationForm_KC);
    // Code points rather than UTF-16 units, so a character above U+FFFF is tested whole.
    const QList<uint> points = normalized.toUcs4();
    const std::u32string text(points.begin(), points.end());
    for (const char32_t c : text) {
        if (within(kProhibited, c) || isNonCharacter(c))
            throw Error("The password holds a character a PDF password may not hold");
        if (QChar::unicodeVersion(c) == QChar::Unicode_Unassigned)
            throw Error("The password holds a character Unicode does not assign");
    }
    // A password of nothing but soft hyphens is empty by now and is returned as such.
    if (!text.empty()) checkDirections(text);
    return normalized.toStdString();
}

}  // namespace bp::pdf
