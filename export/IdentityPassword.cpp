/*
 * Derives a password from the end of an identity number, and a mask of the number that does not
 * show it. Both rest on cardForm, which normalises the characters but remembers where each stood,
 * so the mask can be cut in the record's own text.
 */
#include "export/IdentityPassword.h"

#include <algorithm>
#include <vector>

#include "pdf/PasswordPrep.h"
#include "text/Error.h"

namespace bp::exporter {
namespace {

constexpr char16_t kFullWidthFirst = 0xFF01;  // ！, the first full-width form of ASCII
constexpr char16_t kFullWidthLast = 0xFF5E;   // ～
// Full-width A, 0xFF21, less this is 0x41, the ASCII A.
constexpr char16_t kFullWidthOffset = 0xFEE0;
constexpr qsizetype kMaskKeptChars = 3;

struct CardChar {
    QChar c;
    qsizetype recordIndex;
};

QChar asAscii(QChar c) {
    if (c.unicode() >= kFullWidthFirst && c.unicode() <= kFullWidthLast)
        return QChar(static_cast<char16_t>(c.unicode() - kFullWidthOffset));
    return c;
}

bool isSeparator(QChar c) {
    return c.isSpace() || c.isPunct() || c.isSymbol() || c.category() == QChar::Other_Format;
}

bool inCardAlphabet(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'); }

// The number as the card prints it, each character with where it stood in the record.
std::vector<CardChar> cardForm(const QString& number) {
    std::vector<CardChar> out;
    for (qsizetype i = 0; i < number.size(); ++i) {
        const QChar c = asAscii(number[i]);
        if (isSeparator(c)) continue;
        out.push_back({c.unicode() < 0x80 ? c.toUpper() : c, i});
    }
    return out;
}

}  // namespace

IdentityPassword identityPassword(const QString& number) {
    const std::vector<CardChar> card = cardForm(number);
    if (card.empty()) throw Error("The customer record has no identity number for the password");
    if (card.size() < static_cast<std::size_t>(kPasswordChars))
        throw Error(
            "The customer record's identity number is shorter than the six characters of the password");
    // The size check above keeps this iterator inside the vector.
    const auto first = card.end() - kPasswordChars;
    QString text;
    for (auto it = first; it != card.end(); ++it) {
        if (!inCardAlphabet(it->c))
            throw Error(
                "The customer record's identity number does not end in six digits or capital letters "
                "for the password");
        text += it->c;
    }
    return {pdf::saslPrep(text), first->recordIndex};
}

QString passwordSafeMask(const QString& number) {
    qsizetype passwordStart = std::max<qsizetype>(0, number.size() - kPasswordChars);
    try {
        passwordStart = identityPassword(number).startsAt;
    } catch (const Error&) {
        // No password from it: the last six characters are kept hidden all the same.
    }
    // A123456(7) has its password start at index 2, so two characters stay and eight are starred.
    // A number of six characters or fewer that gives no password is starred whole.
    const qsizetype kept = std::min(kMaskKeptChars, passwordStart);
    return number.left(kept) + QString(number.size() - kept, u'*');
}

}  // namespace bp::exporter
