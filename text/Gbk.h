#pragma once
// GBK (code page 936) is the one text encoding inside the system. Unicode appears only
// at the edges: where a font measures or draws, and where a message reaches a person.
//
//   QString s = bp::gbkToUnicode("\xd6\xd0");   // "中"
//   std::string g = bp::unicodeToGbk(s);        // "\xd6\xd0"
#include <QString>
#include <string>
#include <string_view>

namespace bp {

// Bytes of the GBK character that starts at pos: 2 for a lead byte (0x81..0xFE) followed by a
// valid trail byte (0x40..0x7E, 0x80..0xFE), else 1. Never reads past the end.
int gbkCharLength(std::string_view text, std::size_t pos);

// Appends the Unicode of the one character at text[pos] (pos < text.size()): one code unit,
// or one U+FFFD per byte of a bad or unassigned character.
void appendGbkChar(QString& out, std::string_view text, std::size_t pos);

// Decoding never fails: every byte that is not part of a valid character becomes U+FFFD.
QString gbkToUnicode(std::string_view gbk);
// Characters GBK cannot hold become '?'.
std::string unicodeToGbk(QStringView text);

std::string utf8ToGbk(std::string_view utf8);
std::string gbkToUtf8(std::string_view gbk);

}  // namespace bp
