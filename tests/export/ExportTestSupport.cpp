/*
 * Builds job texts from the sample files, runs the export program, and turns its results into
 * values a test can compare. Job text is held in memory until a test writes it out. Finished PDFs
 * are read either through command-line tools, whose standard output is searched with patterns, or
 * as raw bytes for the signature. The functions share no state. An unreadable file or output that
 * does not match gives an empty value or zero instead of an exception, so the test's own
 * expectations have to catch it.
 */
#include "tests/export/ExportTestSupport.h"

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>

#include "tests/common/TestSupport.h"

namespace bp::test {

std::string exportProgram() { return binaryPath("billprint-export"); }

// Binary mode keeps PDF and PNG bytes unchanged; a file that cannot be opened reads as an empty
// string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string sampleJob(std::string_view name) { return readFile(sourcePath("samples/" + std::string(name))); }

std::string statementWithBadAmount() {
    std::string job = sampleJob("statement.txt");
    // Line 5 is the first holding record; its sixth field is the share balance.
    std::size_t line = 0;
    // Each pass moves to the start of the next line, so kBadAmountLine counts from zero.
    for (int i = 0; i < kBadAmountLine; ++i) line = job.find('\n', line) + 1;
    std::size_t field = line;
    // Every pass skips one three-character "," separator; five of them land on the first character
    // of the sixth field.
    for (int i = 0; i < 5; ++i) field = job.find("\",\"", field) + 3;
    const std::size_t end = job.find('"', field);
    return job.replace(field, end - field, "12x.45");
}

// Lines starting with "3" are taken out and appended, in their order, `times` times after all the
// other lines; with 0 none remain.
std::string longStatement(int times) {
    const std::string sample = sampleJob("statement.txt");
    std::string job, transactions;
    for (std::size_t start = 0; start < sample.size();) {
        // A last line without a newline ends at the text's size: for "a\nb", the second line gives
        // min(npos, 2) + 1 = 3.
        const std::size_t end = std::min(sample.find('\n', start), sample.size() - 1) + 1;
        const std::string line = sample.substr(start, end - start);
        (line.rfind("\"3\"", 0) == 0 ? transactions : job) += line;
        start = end;
    }
    for (int i = 0; i < times; ++i) job += transactions;
    return job;
}

ProcessResult runExport(const std::vector<std::string>& arguments) {
    return runProcess(exportProgram(), arguments, withoutDisplay());
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start + 1));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// Hidden entries are included, and a folder that cannot be opened gives an empty list. Sorting
// makes the result comparable, as readdir promises no order.
std::vector<std::string> filesIn(const std::string& dir) {
    // readdir, not std::filesystem: a batch may add and remove files while this reads.
    std::vector<std::string> names;
    DIR* stream = opendir(dir.c_str());
    if (!stream) return names;
    while (const dirent* entry = readdir(stream)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(stream);
    std::sort(names.begin(), names.end());
    return names;
}

int pdfPageCount(const std::string& pdf) {
    const ProcessResult info = runProcess("/usr/bin/pdfinfo", {pdf});
    std::smatch match;
    if (!std::regex_search(info.out, match, std::regex("Pages:\\s+(\\d+)"))) return 0;
    return std::stoi(match[1]);
}

GrayPage renderGray(const std::string& pdf, int page, int dpi) {
    const std::string number = std::to_string(page);
    const ProcessResult result = runProcess(
        "/usr/bin/pdftoppm", {"-gray", "-r", std::to_string(dpi), "-f", number, "-l", number, pdf});
    GrayPage gray;
    std::smatch header;
    const std::string start = result.out.substr(0, 64);
    // Exactly one whitespace byte is taken after 255, since the next byte is already a pixel and
    // may itself look like whitespace.
    if (!std::regex_search(start, header, std::regex("^P5\\s+(\\d+)\\s+(\\d+)\\s+255\\s"))) return gray;
    gray.width = std::stoi(header[1]);
    gray.height = std::stoi(header[2]);
    gray.pixels = result.out.substr(static_cast<std::size_t>(header.length(0)));
    return gray;
}

// Returns -1 when the sizes differ, so 0 always means comparable pages. A gray difference of 64
// still passes; 65 counts.
long differingPixels(const GrayPage& a, const GrayPage& b) {
    constexpr int kQuarterScale = 64;
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return -1;
    long count = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        const int difference =
            static_cast<unsigned char>(a.pixels[i]) - static_cast<unsigned char>(b.pixels[i]);
        if (std::abs(difference) > kQuarterScale) ++count;
    }
    return count;
}

std::string pdfText(const std::string& pdf) { return runProcess("/usr/bin/pdftotext", {pdf, "-"}).out; }

std::string pdfMetadata(const std::string& pdf) { return runProcess("/usr/bin/pdfinfo", {"-meta", pdf}).out; }

FontRows pdfFontRows(const std::string& pdf, std::string_view type) {
    FontRows rows;
    rows.table = runProcess("/usr/bin/pdffonts", {pdf}).out;
    for (std::size_t at = rows.table.find(type); at != std::string::npos;
         at = rows.table.find(type, at + 1)) {
        ++rows.listed;
        const std::size_t end = rows.table.find('\n', at);
        // The match depends on the column spacing pdffonts prints: Identity-H encoding, then yes
        // for embedded, subset and Unicode map.
        if (rows.table.substr(at, end - at).find("Identity-H       yes yes yes") != std::string::npos)
            ++rows.embeddedSubsets;
    }
    return rows;
}

std::string signatureDer(const std::string& pdfBytes) {
    // The last /Contents string in the file is the one decoded, two hex digits to a byte.
    const std::size_t at = pdfBytes.rfind("/Contents <");
    if (at == std::string::npos) return {};
    const std::size_t start = at + std::string_view("/Contents <").size();
    std::string der;
    for (std::size_t i = start; i + 1 < pdfBytes.size() && pdfBytes[i] != '>'; i += 2)
        der += static_cast<char>(std::stoi(pdfBytes.substr(i, 2), nullptr, 16));
    // 0x82 means the DER length stands in the next two bytes, high byte first. Bytes 30 82 05 10
    // give 4 + 1296 = 1300, which cuts off the padding after the signature.
    if (der.size() < 4 || static_cast<unsigned char>(der[1]) != 0x82) return {};
    der.resize(4 + (static_cast<std::size_t>(static_cast<unsigned char>(der[2])) << 8) +
               static_cast<unsigned char>(der[3]));
    return der;
}

}  // namespace bp::test
