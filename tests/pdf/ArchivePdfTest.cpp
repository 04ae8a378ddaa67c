// PDF/A files of the export's writer, read back by outside tools: the XMP packet names the part,
// the output intent carries the sRGB profile, and the pages read as the plain file's do (that
// one without the template's captions in fonts of their own).
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "JobPdf.h"
#include "pdf/PdfWriter.h"
#include "tests/common/ScratchDir.h"
#include "tests/export/ExportTestSupport.h"

namespace bp::pdf {
namespace {

using test::CaptionFonts;
using test::writeJobPdf;

// The file with its streams unpacked, as qpdf reads it.
std::string unpacked(const std::string& pdf, const std::string& scratch) {
    const test::ProcessResult result =
        test::runProcess("/usr/bin/qpdf", {"--qdf", "--object-streams=disable", pdf, scratch});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return test::readFile(scratch);
}

struct ArchiveCase {
    const char* name;
    PdfArchive archive;
    PdfUa ua;
    const char* header;
    const char* part;
};
void PrintTo(const ArchiveCase& c, std::ostream* os) { *os << c.name; }

class ArchivePdfTest : public testing::TestWithParam<ArchiveCase> {
protected:
    test::ScratchDir dir_;
    ExportResources resources_;
};

TEST_P(ArchivePdfTest, CarriesTheArchiveObjectsAndTheSameText) {
    for (const char* sample : {"statement.txt", "confirmation.txt"}) {
        SCOPED_TRACE(sample);
        const std::string archived = dir_.pathOf("archived.pdf");
        const std::string plain = dir_.pathOf("plain.pdf");
        writeJobPdf(test::sampleJob(sample), archived, resources_,
                    {.archive = GetParam().archive, .ua = GetParam().ua});
        writeJobPdf(test::sampleJob(sample), plain, resources_, {.captions = CaptionFonts::None});

        const test::ProcessResult check = test::runProcess("/usr/bin/qpdf", {"--check", archived});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        EXPECT_EQ(test::readFile(archived).substr(0, 9), GetParam().header);

        const std::string metadata = test::pdfMetadata(archived);
        EXPECT_NE(metadata.find(std::string("pdfaid:part=\"") + GetParam().part + "\""), std::string::npos)
            << metadata;
        EXPECT_NE(metadata.find("pdfaid:conformance=\"B\""), std::string::npos) << metadata;
        EXPECT_NE(metadata.find("xmp:CreateDate=\"2009-03-05T00:00:00Z\""), std::string::npos) << metadata;

        const std::string objects = unpacked(archived, dir_.pathOf("unpacked.pdf"));
        EXPECT_NE(objects.find("/OutputIntents ["), std::string::npos);
        EXPECT_NE(objects.find("/S /GTS_PDFA1"), std::string::npos);
        EXPECT_NE(objects.find("acsp"), std::string::npos) << "no ICC profile in the output intent";
        EXPECT_NE(objects.find("/ID ["), std::string::npos);
        EXPECT_EQ(objects.find("/SMask"), std::string::npos) << "transparency in an archive file";
        EXPECT_EQ(objects.find("/CIDSet") != std::string::npos, GetParam().archive == PdfArchive::A1b);

        const std::string fonts = test::runProcess("/usr/bin/pdffonts", {archived}).out;
        EXPECT_EQ(fonts.find(" no "), std::string::npos) << "a font not embedded:\n" << fonts;
        EXPECT_EQ(test::pdfText(archived), test::pdfText(plain));
    }
}

// The document ID is made of the document: the same job gives the same bytes, from a fresh
// worker or one that has written other files.
TEST_P(ArchivePdfTest, SameJobGivesTheSameBytes) {
    const std::string first = dir_.pathOf("first.pdf");
    const std::string again = dir_.pathOf("again.pdf");
    const std::string other = dir_.pathOf("other.pdf");
    writeJobPdf(test::sampleJob("statement.txt"), first, resources_,
                {.archive = GetParam().archive, .ua = GetParam().ua});
    ExportResources used;
    writeJobPdf(test::sampleJob("confirmation.txt"), other, used,
                {.archive = GetParam().archive, .ua = GetParam().ua});
    writeJobPdf(test::sampleJob("statement.txt"), again, used,
                {.archive = GetParam().archive, .ua = GetParam().ua});
    EXPECT_TRUE(test::readFile(first) == test::readFile(again));
    EXPECT_FALSE(test::readFile(first) == test::readFile(other));
}

INSTANTIATE_TEST_SUITE_P(Parts, ArchivePdfTest,
                         testing::Values(ArchiveCase{"A1b", PdfArchive::A1b, PdfUa::None, "%PDF-1.4\n", "1"},
                                         ArchiveCase{"A2b", PdfArchive::A2b, PdfUa::None, "%PDF-1.7\n", "2"},
                                         // PDF/A-1 is PDF 1.4 whatever else the file claims.
                                         ArchiveCase{"A1bAccessible", PdfArchive::A1b, PdfUa::Ua1,
                                                     "%PDF-1.4\n", "1"}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace bp::pdf
