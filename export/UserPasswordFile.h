#pragma once
// The passwords of --user-password-file: one "fund_account<TAB>password" line per customer, as
// UTF-8 (a BOM is skipped; a line's end and trailing blanks are not part of it; blank lines are
// skipped). A fund account listed twice, or with an empty password, gives none: its job fails.
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace bp::exporter {

class UserPasswordFile {
public:
    // Reads the file's text. Throws bp::Error ("line 3: ...", for the caller to put after the
    // file's name) naming the line (never its password) when the
    // text is not UTF-8, a line has no tab or no fund account, or a password cannot be prepared.
    explicit UserPasswordFile(std::string_view text);

    // The prepared password of the fund account (UTF-8). Throws bp::Error when the file has
    // none, or lists the account twice or with an empty password.
    const std::string& passwordFor(const std::string& fundAccount) const;
    // Whether any customer's password is this one (an owner password may not be).
    bool holds(const std::string& password) const;

private:
    std::map<std::string, std::string> passwords_;
    std::set<std::string> duplicated_;
    std::set<std::string> empty_;
};

// Whether text is well-formed UTF-8.
bool isUtf8Text(std::string_view text);
// Text of a secret file as read: a UTF-8 BOM dropped. Throws bp::Error when it is no UTF-8.
std::string withoutBom(std::string_view text);
// Drops trailing blanks (space, tab, carriage return, U+3000) from a line.
std::string_view withoutTrailingBlanks(std::string_view line);

}  // namespace bp::exporter
