#pragma once
// The building blocks of a CFF table, read with every offset checked against its end: INDEXes
// (counted lists of byte strings) and DICTs (operands followed by their operator), and the
// start every CFF font has (header, name INDEX, top DICT INDEX, string INDEX, global
// subroutines INDEX).
#include <QByteArray>
#include <cstdint>
#include <optional>
#include <vector>

namespace bp::pdf {

// Operators, escaped ones (12 x) as 0x100 | x.
namespace cff {
constexpr int kVersion = 0;
constexpr int kNotice = 1;
constexpr int kFullName = 2;
constexpr int kFamilyName = 3;
constexpr int kWeight = 4;
constexpr int kBlueValues = 6;
constexpr int kOtherBlues = 7;
constexpr int kFamilyBlues = 8;
constexpr int kFamilyOtherBlues = 9;
constexpr int kStdHw = 10;
constexpr int kStdVw = 11;
constexpr int kEscape = 12;
constexpr int kUniqueId = 13;
constexpr int kXuid = 14;
constexpr int kCharset = 15;
constexpr int kEncoding = 16;
constexpr int kCharStrings = 17;
constexpr int kPrivate = 18;
constexpr int kSubrs = 19;
constexpr int kCopyright = 0x100 | 0;
constexpr int kBlueScale = 0x100 | 9;
constexpr int kBlueShift = 0x100 | 10;
constexpr int kBlueFuzz = 0x100 | 11;
constexpr int kStemSnapH = 0x100 | 12;
constexpr int kStemSnapV = 0x100 | 13;
constexpr int kForceBold = 0x100 | 14;
constexpr int kLanguageGroup = 0x100 | 17;
constexpr int kExpansionFactor = 0x100 | 18;
constexpr int kPostScript = 0x100 | 21;
constexpr int kBaseFontName = 0x100 | 22;
constexpr int kRos = 0x100 | 30;
constexpr int kUidBase = 0x100 | 35;
constexpr int kFdArray = 0x100 | 36;
constexpr int kFdSelect = 0x100 | 37;
constexpr int kFontName = 0x100 | 38;
// String IDs below this name standard strings; from it on, the string INDEX's entries.
constexpr std::int32_t kStandardStrings = 391;
}  // namespace cff

struct CffSpan {
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype size() const { return end - start; }
};

// An INDEX at `at`: its entries; none when it runs past the table. next: where it ends.
std::optional<std::vector<CffSpan>> readCffIndex(const QByteArray& cff, qsizetype at, qsizetype& next);

struct CffDictEntry {
    int op = 0;
    CffSpan operands;                  // their bytes
    std::vector<std::int32_t> values;  // each operand as an integer (a real reads as 0)
};

// None when an operand runs past the DICT.
std::optional<std::vector<CffDictEntry>> readCffDict(const QByteArray& cff, CffSpan dict);

// The operator's last operand, or `absent`.
std::int32_t lastOperand(const std::vector<CffDictEntry>& dict, int op, std::int32_t absent = 0);

struct CffStart {
    CffSpan beforeTopDicts;             // the header and the name INDEX
    std::vector<CffSpan> strings;       // the string INDEX's entries
    std::vector<CffDictEntry> topDict;  // of the first font
};

// None when the table is cut short or an offset leads past its end.
std::optional<CffStart> readCffStart(const QByteArray& cff);

}  // namespace bp::pdf
