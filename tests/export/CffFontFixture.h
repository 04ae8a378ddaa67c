#pragma once
// A small CID-keyed CFF font for the tests of CFF faces: the characters given, cut from Noto
// Serif CJK SC with its subroutines kept, and damage to it.
#include <QByteArray>
#include <QString>

namespace bp::test {

// A whole font file; empty when Noto Serif CJK SC is not installed.
QByteArray smallCidKeyedFont(const QString& characters);
// The font (or its CFF table) with the second glyph given the first one's CID: the charset
// lists the glyphs' CIDs one by one, in the order of Noto's glyph numbers, which are its CIDs.
// Unchanged when no such charset is found.
QByteArray withCidGivenTwice(QByteArray font, const QString& characters);

}  // namespace bp::test
