/*
 * Parses a password file into a lookup from fund account to prepared password. The constructor
 * strips the BOM, checks the encoding, then splits each line at its tab and files the account as
 * usable, empty or duplicated. The last two do not stop the load: passwordFor() throws when such
 * an account is asked for.
 */
#include "export/UserPasswordFile.h"

#include <QString>
#include <QStringDecoder>
#include <utility>

#include "pdf/PasswordPrep.h"
#include "text/Error.h"
#include "text/Gbk.h"

namespace bp::exporter {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";

std::string lineError(std::size_t number, const std::string& what) {
    return "line " + std::to_string(number) + ": " + what;
}

}  // namespace

bool isUtf8Text(std::string_view text) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString is what runs the decoder, so hasError() has nothing to report
    // without this variable. Stateless makes a sequence cut off at the end an error instead of
    // input kept for a next call.
    const QString decoded = decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    return !decoder.hasError();
}

std::string withoutBom(std::string_view text) {
    if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
    return std::string(text);
}

std::string_view withoutTrailingBlanks(std::string_view line) {
    // Blanks may be mixed, so each round removes one: U+3000 as three bytes, the others as one.
    for (;;) {
        if (line.ends_with(kIdeographicSpace))
            line.remove_suffix(kIdeographicSpace.size());
        else if (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.remove_suffix(1);
        else
            return line;
    }
}

UserPasswordFile::UserPasswordFile(std::string_view bytes) {
    const std::string text = withoutBom(bytes);
    if (!isUtf8Text(text)) throw Error("it is not UTF-8 text");
    std::size_t number = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = std::string_view(text).substr(start, end - start);
        start = end + 1;
        ++number;
        if (withoutTrailingBlanks(line).find_first_not_of(" \t") == std::string_view::npos) continue;
        // Sought in the untrimmed line: "A1" followed by just a tab must count as an empty
        // password, not as a missing tab. Later tabs stay in the password.
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos)
            throw Error(lineError(number, "no tab between the fund account and the password"));
        const std::string account(
            QString::fromUtf8(line.data(), static_cast<qsizetype>(tab)).trimmed().toStdString());
        if (account.empty()) throw Error(lineError(number, "no fund account before the tab"));
        const std::string_view password = withoutTrailingBlanks(line.substr(tab + 1));
        // A second listing removes the first one's entry; duplicated_ then catches a third, which
        // would otherwise look new.
        if (passwords_.contains(account) || empty_.contains(account) || duplicated_.contains(account)) {
            passwords_.erase(account);
            empty_.erase(account);
            duplicated_.insert(account);
            continue;
        }
        std::string prepared;
        try {
            prepared =
                pdf::saslPrep(QString::fromUtf8(password.data(), static_cast<qsizetype>(password.size())));
        } catch (const Error& error) {
            throw Error::fromUtf8(lineError(number, error.message()));
        }
        // Tested after preparation, because SASLprep maps some characters, such as the soft
        // hyphen, to nothing.
        if (prepared.empty())
            empty_.insert(account);
        else
            passwords_[account] = std::move(prepared);
    }
}

const std::string& UserPasswordFile::passwordFor(const std::string& fundAccount) const {
    const std::string shown = utf8ToGbk(fundAccount);  // Error takes the system's GBK
    if (duplicated_.contains(fundAccount))
        throw Error("The user password file lists fund account " + shown + " more than once");
    if (empty_.contains(fundAccount))
        throw Error("The user password file gives fund account " + shown + " an empty password");
    const auto found = passwords_.find(fundAccount);
    if (found == passwords_.end())
        throw Error("The user password file has no password for fund account " + shown);
    return found->second;
}

// Compares prepared forms, so the argument must have been prepared the same way to match.
bool UserPasswordFile::holds(const std::string& password) const {
    for (const auto& [account, each] : passwords_)
        if (each == password) return true;
    return false;
}

}  // namespace bp::exporter
