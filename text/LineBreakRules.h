#pragma once
// Where a visual line may end, between two GBK characters. The rules, in order:
//  1. never before a space or tab: blanks at a break stay at the end of the upper line;
//  2. never before closing punctuation (。，、；：？！”’）〕】》〉．～·／ and their ASCII
//     kin , . ; : ? ! ) ] } %), so no line starts with one;
//  3. never after opening punctuation (“‘（〔【《〈 and ASCII ( [ {), so no line ends with one;
//  4. always after a space or tab (Latin text wraps word by word);
//  5. never inside —— or ……;
//  6. never between two ASCII characters: a run of letters, digits and ASCII marks is one unit,
//     inside Latin text and inside Chinese text alike;
//  7. everywhere else, i.e. on either side of a Chinese character, so Chinese text fills lines.
// A unit wider than the whole line is still cut after its last character that fits.
#include <QStringView>
#include <string_view>

namespace bp {

struct BreakClass {
    bool blank = false;          // space or tab
    bool ascii = false;          // a single-byte character other than a blank
    bool noBreakBefore = false;  // closing punctuation
    bool noBreakAfter = false;   // opening punctuation
    char16_t inseparable = 0;    // dash or ellipsis: two in a row stay together
};

// The class of one character, from its GBK bytes and its Unicode as decoded (GlyphRun).
BreakClass breakClassOf(std::string_view bytes, QStringView unicode);

// Whether a visual line may end between a character of class before and one of class after.
bool canBreakBetween(const BreakClass& before, const BreakClass& after);

}  // namespace bp
