/*
 * Reads facts out of the PDF text its writer kept, so that an update can change objects without
 * parsing the file. One function cuts an object's dictionary out of its stored text and throws
 * when the object is not kept or has no dictionary. The other finds an indirect reference behind a
 * key in such text and answers 0 instead of throwing.
 */
#include "pdf/FinishedPdf.h"

#include <cctype>
#include <charconv>

#include "text/Error.h"

namespace bp::pdf {
namespace {

Error unchangeable(int object, const char* why) {
    return Error("Cannot sign the PDF: object " + std::to_string(object) + " " + why);
}

}  // namespace

// The first exact match of the key decides: if its value is no reference the result is 0, and
// later matches are not tried.
int referenceIn(std::string_view dictionary, std::string_view key) {
    for (std::size_t at = dictionary.find(key); at != std::string_view::npos;
         at = dictionary.find(key, at + 1)) {
        std::size_t pos = at + key.size();
        // A letter or digit here means a longer key: a search for "/ParentTree" must pass over
        // "/ParentTreeNextKey 4".
        if (pos < dictionary.size() && std::isalnum(static_cast<unsigned char>(dictionary[pos]))) continue;
        const auto blanks = [&] {
            while (pos < dictionary.size() && std::isspace(static_cast<unsigned char>(dictionary[pos])))
                ++pos;
        };
        blanks();
        const auto number = [&] {
            int value = -1;
            const auto [end, ec] =
                std::from_chars(dictionary.data() + pos, dictionary.data() + dictionary.size(), value);
            if (ec != std::errc()) return -1;
            pos = static_cast<std::size_t>(end - dictionary.data());
            blanks();
            return value;
        };
        const int object = number();
        // The generation must be there but its value is dropped: "/Parent 12 0 R" gives 12, while
        // "/Count 12" and "/Kids [3 0 R]" give 0.
        if (object < 0 || number() < 0) return 0;
        return pos < dictionary.size() && dictionary[pos] == 'R' ? object : 0;
    }
    return 0;
}

std::string FinishedPdf::dictionaryOf(int object) const {
    const auto found = openObjects.find(object);
    if (found == openObjects.end()) throw unchangeable(object, "is not in the open");
    const std::string& body = found->second;
    const std::size_t open = body.find("<<");
    const std::size_t close = body.rfind(">>");
    if (open == std::string::npos || close == std::string::npos)
        throw unchangeable(object, "is no dictionary");
    // From the first "<<" to the last ">>", so nested dictionaries stay inside. In "\n<< /A 1
    // >>\n" open is 1 and close is 9, which makes 10 characters.
    return body.substr(open, close + 2 - open);
}

}  // namespace bp::pdf
