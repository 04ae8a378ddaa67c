#include "pdf/CrossReferenceStream.h"

#include <algorithm>

#include "pdf/PdfFile.h"

namespace bp::pdf {
namespace {

constexpr long long kFreeGeneration = 65535;

int bytesFor(long long value) {
    int bytes = 1;
    while (value >> (8 * bytes)) ++bytes;
    return bytes;
}

void appendField(std::string& out, long long value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xff);
}

// The rows as PNG's Up predictor has them (/Predictor 12): each row a filter byte, then each byte
// less the one above it. Neighbouring rows differ in a byte or two, so what deflate gets is mostly
// zeros, which it packs to a quarter in a third of the time.
std::string upPredicted(const std::string& rows, std::size_t width) {
    std::string out;
    out.reserve(rows.size() + rows.size() / width);
    for (std::size_t row = 0; row < rows.size(); row += width) {
        out += '\x02';
        for (std::size_t i = row; i < row + width; ++i)
            out += static_cast<char>(row == 0 ? rows[i] : rows[i] - rows[i - width]);
    }
    return out;
}

}  // namespace

std::string crossReferenceStream(int number, const std::vector<std::pair<int, XrefEntry>>& entries, int size,
                                 std::string_view trailerEntries) {
    long long widest = kFreeGeneration, widestIndex = kFreeGeneration;
    for (const auto& [object, entry] : entries) {
        widest = std::max({widest, entry.offset, static_cast<long long>(entry.stream)});
        widestIndex = std::max(widestIndex, static_cast<long long>(entry.index));
    }
    const int second = bytesFor(widest), third = bytesFor(widestIndex);
    std::string rows, index;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& [object, entry] = entries[i];
        // One subsection per run of consecutive numbers.
        if (i == 0 || entries[i - 1].first + 1 != object) {
            std::size_t run = i + 1;
            while (run < entries.size() && entries[run].first == entries[run - 1].first + 1) ++run;
            index += std::to_string(object) + " " + std::to_string(run - i) + " ";
        }
        if (entry.free()) {
            appendField(rows, 0, 1);
            appendField(rows, 0, second);
            appendField(rows, kFreeGeneration, third);
        } else if (entry.stream) {
            appendField(rows, 2, 1);
            appendField(rows, entry.stream, second);
            appendField(rows, entry.index, third);
        } else {
            appendField(rows, 1, 1);
            appendField(rows, entry.offset, second);
            appendField(rows, 0, third);
        }
    }
    index.pop_back();
    const int width = 1 + second + third;
    const std::string data = deflated(upPredicted(rows, static_cast<std::size_t>(width)));
    return std::to_string(number) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(size) + " /Index [" +
           index + "] /W [1 " + std::to_string(second) + " " + std::to_string(third) + "] " +
           std::string(trailerEntries) + " /Filter /FlateDecode /DecodeParms << /Columns " +
           std::to_string(width) + " /Predictor 12 >> /Length " + std::to_string(data.size()) +
           " >>\nstream\n" + data + "\nendstream\nendobj\n";
}

}  // namespace bp::pdf
