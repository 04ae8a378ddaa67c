// Encrypted files of the export's writer: one document ID in the trailer beside /Encrypt, every
// string and stream encrypted (strings in object streams with their stream; qpdf checks them
// with the password), the same text as the plain file, and no archive that would carry
// encryption.
#include <gtest/gtest.h>

#include <QBuffer>
#include <string>

#include "JobPdf.h"
#include "pdf/PdfEncryption.h"
#include "pdf/PdfWriter.h"
#include "tests/common/ScratchDir.h"
#include "tests/export/ExportTestSupport.h"
#include "text/Error.h"

namespace bp::pdf {
namespace {

using test::writeJobPdf;

constexpr const char* kUser = "214528";

std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

class EncryptedPdfTest : public testing::Test {
protected:
    test::ScratchDir dir_;
    ExportResources resources_;
    PdfEncryption lock_{kUser, "owner", PdfPermissions::PrintAndAccessibility};
};

TEST_F(EncryptedPdfTest, OneIdBesideTheEncryptionAndTheSameText) {
    const std::string encrypted = dir_.pathOf("encrypted.pdf");
    const std::string plain = dir_.pathOf("plain.pdf");
    writeJobPdf(test::sampleJob("statement.txt"), encrypted, resources_, {.encryption = &lock_});
    writeJobPdf(test::sampleJob("statement.txt"), plain, resources_);

    const std::string bytes = test::readFile(encrypted);
    // A tagged file's trailer is its cross-reference stream's dictionary.
    const std::string trailer = bytes.substr(bytes.rfind("/Type /XRef"));
    EXPECT_EQ(occurrences(trailer, "/ID ["), 1u) << trailer;
    EXPECT_EQ(occurrences(trailer, "/Encrypt "), 1u) << trailer;
    EXPECT_EQ(bytes.find("(BillPrintOrvel)"), std::string::npos) << "an Info string in clear";

    const test::ProcessResult check =
        test::runProcess("/usr/bin/qpdf", {std::string("--password=") + kUser, "--check", encrypted});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    // AES-256 is not PDF 1.4: the header and the catalog say the version that brought it.
    EXPECT_TRUE(bytes.starts_with("%PDF-1.7\n"));
    EXPECT_NE(check.out.find("PDF Version: 1.7 extension level 8"), std::string::npos) << check.out;
    EXPECT_EQ(test::runProcess("/usr/bin/pdftotext", {"-upw", kUser, encrypted, "-"}).out,
              test::runProcess("/usr/bin/pdftotext", {plain, "-"}).out);
}

TEST_F(EncryptedPdfTest, AnArchiveIsNeverEncrypted) {
    QBuffer device;
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    PdfDocumentInfo info;
    info.archive = PdfArchive::A2b;
    info.encryption = &lock_;
    PdfWriter pdf(device, resources_, info);
    EXPECT_THROW(pdf.beginDocument(), Error);
    EXPECT_EQ(device.size(), 0);
}

}  // namespace
}  // namespace bp::pdf
