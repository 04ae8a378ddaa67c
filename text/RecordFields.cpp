#include "text/RecordFields.h"

#include <algorithm>

#include "text/Gbk.h"
#include "text/LineStore.h"

namespace bp {
namespace {

constexpr std::string_view kCustomerRecordType = "1";

char otherCase(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    return c;
}

// Removes every quote character, one GBK character at a time so that the second byte of a
// Chinese character is never taken for a quote; a letter quote goes in both cases.
std::string removeQuotes(std::string_view text, char quote) {
    const char quoteOtherCase = otherCase(quote);
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const int length = gbkCharLength(text, pos);
        const bool isQuote = length == 1 && (text[pos] == quote || text[pos] == quoteOtherCase);
        if (!isQuote) out.append(text.substr(pos, static_cast<std::size_t>(length)));
        pos += static_cast<std::size_t>(length);
    }
    return out;
}

}  // namespace

bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string GetRecordType(std::string_view line) {
    if (line.size() < 2) return {};
    return std::string(1, line[1]);
}

int FindCustomerRecord(const LineStore& lines, int first, int last, int customerIndex) {
    for (int index = first; index <= last; ++index)
        if (GetRecordType(lines.line(index)) == kCustomerRecordType) return index;
    return customerIndex;
}

// The walk, byte by byte: a field is what stands before the next separator, less the byte just
// before the separator (its closing quote); the byte after the separator (the next opening
// quote) is skipped. Without a separator the rest is the last field, less its final byte.
void ForEachRecordField(std::string_view line, char separator, char quote,
                        const std::function<void(const RecordField&)>& onField) {
    std::string_view remainder = line;
    for (int number = 1; !remainder.empty(); ++number) {
        const std::size_t separatorAt = remainder.find(separator);
        if (separatorAt == std::string_view::npos) {
            const std::string_view value = trimBlanks(remainder.substr(0, remainder.size() - 1));
            onField({number, std::string(value), FieldKind::Last});
            return;
        }
        const std::size_t valueLength = separatorAt >= 1 ? separatorAt - 1 : 0;
        const std::string_view value = trimBlanks(remainder.substr(0, valueLength));
        onField({number, removeQuotes(value, quote), FieldKind::Dispatched});
        const std::size_t consumed = std::min(separatorAt + 2, remainder.size());
        remainder = trimBlanks(remainder.substr(consumed));
    }
}

std::vector<RecordField> SplitRecordFields(std::string_view line, char separator, char quote) {
    std::vector<RecordField> fields;
    ForEachRecordField(line, separator, quote,
                       [&fields](const RecordField& field) { fields.push_back(field); });
    return fields;
}

}  // namespace bp
