#pragma once
// The user password of --user-password id-last6: the last six characters of the identity
// number as the card shows them and the investor types them. The record's text is brought to
// the card's form first: full-width forms as ASCII, blanks of any kind and separators dropped,
// letters as capitals; so 31010519780321451x, ３１０…４５１Ｘ and 310105-19780321-451X all give
// 21451X, and A123456(7) gives 234567.
#include <QString>
#include <string>

namespace bp::exporter {

inline constexpr int kPasswordChars = 6;

struct IdentityPassword {
    std::string password;    // six digits or capital letters, prepared for the PDF
    qsizetype startsAt = 0;  // the record's character where the password's first one stands
};

// Throws bp::Error when the number gives no six characters of the card's alphabet (the job
// then fails and no file is written).
IdentityPassword identityPassword(const QString& number);

// The identity number for the manifest, by characters: at most its first three characters
// and none of those the password could come from, the rest starred.
QString passwordSafeMask(const QString& number);

}  // namespace bp::exporter
