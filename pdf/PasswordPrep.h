#pragma once
// A password made ready for a revision 6 security handler as ISO 32000-2 asks: the SASLprep
// profile of stringprep (RFC 4013), so a reader that prepares the typed text the same way
// derives the same key. Stored strings: unassigned code points are refused too.
#include <QString>
#include <string>

namespace bp::pdf {

// The prepared password as UTF-8. Throws bp::Error (without the password) naming what is
// refused: a control, private-use or other prohibited character, or mixed text directions.
std::string saslPrep(const QString& password);

}  // namespace bp::pdf
