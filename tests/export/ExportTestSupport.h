#pragma once
// Jobs and read-back helpers for the billprint-export tests.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/common/ProcessRun.h"
#include "tests/common/ScratchDir.h"

namespace bp::test {

// build/billprint-export of this build tree.
std::string exportProgram();
// The bytes of a bundled sample job (samples/<name>).
std::string sampleJob(std::string_view name);
// The sample statement with its transaction records repeated `times` over (many pages).
std::string longStatement(int times);
// The sample statement with a share balance that is no number, in its holding record on line 5.
std::string statementWithBadAmount();
inline constexpr int kBadAmountLine = 5;

// billprint-export run with these arguments, without a display.
ProcessResult runExport(const std::vector<std::string>& arguments);

// A test's own folder for the jobs it writes and the batch's output.
class ExportJobsTest : public testing::Test {
protected:
    std::string out() const { return dir_.pathOf("out"); }
    std::string job(const std::string& name, const std::string& bytes) const {
        return dir_.write(name, bytes);
    }
    // The bundled samples, written into the folder.
    std::string statement() const { return job("statement.txt", sampleJob("statement.txt")); }
    std::string confirmation() const { return job("confirmation.txt", sampleJob("confirmation.txt")); }

    ScratchDir dir_;
};

// The lines of a program's output, each with its '\n' (the last without, when the output does
// not end in one).
std::vector<std::string> linesOf(const std::string& text);

// Names in a folder, sorted, hidden ones included.
std::vector<std::string> filesIn(const std::string& dir);
std::string readFile(const std::string& path);
// The CMS of a PDF's last signature: its /Contents cut to the length its DER header gives (the
// rest of the room is zeros); empty when there is none.
std::string signatureDer(const std::string& pdfBytes);

// Read back with poppler's tools: page count (0 when unreadable), text, metadata.
int pdfPageCount(const std::string& pdf);
std::string pdfText(const std::string& pdf);
std::string pdfMetadata(const std::string& pdf);
// pdffonts' rows of one font type ("CID TrueType", "CID Type 0C"): how many, and how many of them
// are embedded subsets with a ToUnicode map; table: the whole listing.
struct FontRows {
    int listed = 0;
    int embeddedSubsets = 0;
    std::string table;
};
FontRows pdfFontRows(const std::string& pdf, std::string_view type);

// A page rendered by pdftoppm in shades of grey (PGM), empty when it cannot be read.
struct GrayPage {
    int width = 0, height = 0;
    std::string pixels;
};
GrayPage renderGray(const std::string& pdf, int page, int dpi);
// Pixels that differ by more than a quarter of the grey scale; -1 when the sizes differ.
long differingPixels(const GrayPage& a, const GrayPage& b);

}  // namespace bp::test
