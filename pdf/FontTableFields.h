#pragma once
// Where the fields the writer reads or rewrites stand in a face's tables, by byte offset.
#include <QtGlobal>
#include <cstddef>

namespace bp::pdf {

inline constexpr int kHeadChecksumAdjustment = 8;
inline constexpr int kHeadUnitsPerEm = 18;
inline constexpr int kHeadBoundingBox = 36;
inline constexpr int kHeadMacStyle = 44;
inline constexpr int kHeadIndexToLocFormat = 50;
inline constexpr qsizetype kHeadLength = 54;

inline constexpr int kHheaAscender = 4;
inline constexpr int kHheaDescender = 6;
inline constexpr int kHheaNumberOfHMetrics = 34;
inline constexpr qsizetype kHheaLength = 36;

inline constexpr int kMaxpNumGlyphs = 4;
// maxp 1.0: from maxZones to maxSizeOfInstructions, what the glyph instructions needed.
inline constexpr std::size_t kMaxpMaxZones = 14;
inline constexpr std::size_t kMaxpHintingEnd = 28;

inline constexpr int kPostUnderlineThickness = 10;

inline constexpr int kOs2Version = 0;
inline constexpr int kOs2FsSelection = 62;
inline constexpr int kOs2CapHeight = 88;

}  // namespace bp::pdf
