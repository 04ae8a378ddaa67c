#include "pdf/FinishedPdf.h"

#include <cctype>
#include <charconv>
#include <regex>

#include "text/Error.h"

namespace bp::pdf {
namespace {

constexpr int kMaxPageTreeDepth = 32;

Error unreadable(const std::string& what) { return Error("Cannot sign the PDF: " + what); }

// The text of one entry "/Key value" where value is a reference or an array.
std::string entryText(std::string_view dictionary, std::string_view key) {
    const std::regex pattern(std::string(key) + "\\s*(\\[[^\\]]*\\]|\\d+\\s+\\d+\\s+R)");
    std::match_results<std::string_view::const_iterator> match;
    if (!std::regex_search(dictionary.begin(), dictionary.end(), match, pattern)) return {};
    return std::string(key) + " " + match[1].str();
}

constexpr std::size_t kXrefEntryBytes = 20;

// Offsets of the objects in use from the classic table at xref ("xref", then "first count" and
// count entries of 20 bytes per subsection); empty when there is none there.
std::vector<long long> xrefOffsets(std::string_view bytes, std::size_t xref) {
    std::vector<long long> offsets;
    if (bytes.substr(xref, 4) != "xref") return offsets;
    std::size_t pos = xref + 4;
    const auto skipBlanks = [&] {
        while (pos < bytes.size() && (bytes[pos] == ' ' || bytes[pos] == '\r' || bytes[pos] == '\n')) ++pos;
    };
    const auto readNumber = [&] {
        long long value = 0;
        const auto [end, ec] = std::from_chars(bytes.data() + pos, bytes.data() + bytes.size(), value);
        if (ec != std::errc()) return -1LL;
        pos = static_cast<std::size_t>(end - bytes.data());
        return value;
    };
    for (;;) {
        skipBlanks();
        if (pos >= bytes.size() || bytes.substr(pos, 7) == "trailer") return offsets;
        const long long first = readNumber();
        skipBlanks();
        const long long count = readNumber();
        if (first < 0 || count < 0) return {};
        while (pos < bytes.size() && bytes[pos] != '\n') ++pos;
        ++pos;
        if (offsets.size() < static_cast<std::size_t>(first + count))
            offsets.resize(static_cast<std::size_t>(first + count), -1);
        for (long long i = 0; i < count; ++i, pos += kXrefEntryBytes) {
            if (pos + kXrefEntryBytes > bytes.size()) return {};
            long long offset = -1;
            std::from_chars(bytes.data() + pos, bytes.data() + pos + 10, offset);
            if (bytes[pos + 17] == 'n') offsets[static_cast<std::size_t>(first + i)] = offset;
        }
    }
}

}  // namespace

int referenceIn(std::string_view dictionary, std::string_view key) {
    for (std::size_t at = dictionary.find(key); at != std::string_view::npos;
         at = dictionary.find(key, at + 1)) {
        std::size_t pos = at + key.size();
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
        if (object < 0 || number() < 0) return 0;
        return pos < dictionary.size() && dictionary[pos] == 'R' ? object : 0;
    }
    return 0;
}

FinishedPdf::FinishedPdf(std::string copy) : bytes_(std::move(copy)) {
    const std::string_view bytes = bytes_;
    const std::size_t startxref = bytes.rfind("startxref");
    if (startxref == std::string_view::npos) throw unreadable("no startxref");
    lastXref_ = std::stoll(std::string(bytes.substr(startxref + 9, 24)));
    if (lastXref_ < 0 || static_cast<std::size_t>(lastXref_) >= startxref) throw unreadable("no trailer");
    const auto at = static_cast<std::size_t>(lastXref_);
    std::string_view dictionary = bytes.substr(at, bytes.find("stream", at) - at);
    if (bytes.substr(at, 4) != "xref" && dictionary.find("/Type /XRef") != std::string_view::npos) {
        // A cross-reference stream's dictionary is the trailer; its binary rows are not read, so
        // objects are found by their "N 0 obj" in the open.
        crossReference_ = CrossReference::Stream;
    } else {
        const std::size_t trailer = bytes.rfind("trailer", startxref);
        if (trailer == std::string_view::npos) throw unreadable("no classic trailer");
        dictionary = bytes.substr(trailer, startxref - trailer);
        offsets_ = xrefOffsets(bytes_, at);
    }
    static const std::regex sizePattern("/Size\\s+(\\d+)");
    std::match_results<std::string_view::const_iterator> match;
    if (!std::regex_search(dictionary.begin(), dictionary.end(), match, sizePattern))
        throw unreadable("no /Size in the trailer");
    size_ = std::stoi(match[1].str());
    catalog_ = referenceIn(dictionary, "/Root");
    if (catalog_ == 0) throw unreadable("no /Root in the trailer");
    for (const char* key : {"/Info", "/Encrypt", "/ID"}) {
        const std::string entry = entryText(dictionary, key);
        if (!entry.empty()) carried_ += " " + entry;
    }
}

std::string FinishedPdf::bodyOf(int object) const {
    const std::string head = std::to_string(object) + " 0 obj";
    const auto index = static_cast<std::size_t>(object);
    if (index < offsets_.size() && offsets_[index] >= 0 &&
        static_cast<std::size_t>(offsets_[index]) < bytes_.size() &&
        bytes_.compare(static_cast<std::size_t>(offsets_[index]), head.size(), head) == 0) {
        const std::size_t begin = static_cast<std::size_t>(offsets_[index]) + head.size();
        const std::size_t end = bytes_.find("endobj", begin);
        if (end != std::string_view::npos) return std::string(bytes_.substr(begin, end - begin));
    }
    // Without a table to trust: the last definition wins, as in an updated file.
    std::size_t at = bytes_.size();
    while (true) {
        at = bytes_.rfind(head, at == 0 ? 0 : at - 1);
        if (at == std::string_view::npos) throw unreadable("object " + std::to_string(object) + " not found");
        const bool startsLine = at == 0 || bytes_[at - 1] == '\n' || bytes_[at - 1] == '\r';
        if (startsLine) break;
        if (at == 0) throw unreadable("object " + std::to_string(object) + " not found");
    }
    const std::size_t begin = at + head.size();
    const std::size_t end = bytes_.find("endobj", begin);
    if (end == std::string_view::npos) throw unreadable("object " + std::to_string(object) + " not closed");
    return std::string(bytes_.substr(begin, end - begin));
}

std::string FinishedPdf::dictionaryOf(int object) const {
    const std::string body = bodyOf(object);
    const std::size_t open = body.find("<<");
    const std::size_t close = body.rfind(">>");
    if (open == std::string::npos || close == std::string::npos || body.find("stream") != std::string::npos)
        throw unreadable("object " + std::to_string(object) + " is no plain dictionary");
    return body.substr(open, close + 2 - open);
}

int FinishedPdf::lastPage() const {
    int node = referenceIn(dictionaryOf(catalog_), "/Pages");
    for (int depth = 0; node != 0 && depth < kMaxPageTreeDepth; ++depth) {
        const std::string dictionary = dictionaryOf(node);
        static const std::regex kids("/Kids\\s*\\[([^\\]]*)\\]");
        std::smatch match;
        if (!std::regex_search(dictionary, match, kids)) return node;  // a page
        static const std::regex reference("(\\d+)\\s+0\\s+R");
        const std::string list = match[1].str();
        int last = 0;
        for (std::sregex_iterator it(list.begin(), list.end(), reference), end; it != end; ++it)
            last = std::stoi((*it)[1].str());
        if (last == 0) break;
        node = last;
    }
    throw unreadable("no page found");
}

double FinishedPdf::pageHeight(int page) const {
    static const std::regex box("/MediaBox\\s*\\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)");
    for (int node = page, depth = 0; node != 0 && depth < kMaxPageTreeDepth; ++depth) {
        const std::string dictionary = dictionaryOf(node);
        std::smatch match;
        if (std::regex_search(dictionary, match, box)) {
            const std::string top = match[4].str();
            double height = 0;
            std::from_chars(top.data(), top.data() + top.size(), height);  // not the locale's
            return height;
        }
        node = referenceIn(dictionary, "/Parent");
    }
    throw unreadable("the last page has no media box");
}

}  // namespace bp::pdf
