// A machine whose Song substitute is a face of CFF outlines: Noto Serif CJK SC, with fontconfig
// told to pass the AR PL files over. The export writes its documents through our writer; a
// damaged face of that name fails each job that uses it with its message, and the batch goes on.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/common/ScratchDir.h"
#include "tests/export/CffFontFixture.h"
#include "tests/export/ExportTestSupport.h"

namespace bp {
namespace {

constexpr const char* kPrintDate = "20090305";

class ExportCffFaceTest : public testing::Test {
protected:
    // A fontconfig set-up of the system's fonts without those below the folders given, and with
    // the fonts of `extra`.
    std::string fontConfig(const std::vector<std::string>& rejected, const std::string& extra = {}) const {
        std::string config =
            "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM "
            "\"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
            "<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n";
        if (!extra.empty())
            config += "<dir>" + extra + "</dir>\n<cachedir>" + dir_.pathOf("fc-cache") + "</cachedir>\n";
        config += "<selectfont><rejectfont>";
        for (const std::string& folder : rejected) config += "<glob>" + folder + "*</glob>";
        config += "</rejectfont></selectfont>\n</fontconfig>\n";
        return dir_.write("fonts.conf", config);
    }

    test::ProcessResult exportJobs(const std::string& config) const {
        test::ProcessOptions options = test::withoutDisplay();
        options.set.emplace_back("FONTCONFIG_FILE", config);
        return test::runProcess(test::exportProgram(),
                                {"-j", "2", "-o", out(), "--print-date", kPrintDate,
                                 dir_.write("statement.txt", test::sampleJob("statement.txt")),
                                 dir_.write("confirmation.txt", test::sampleJob("confirmation.txt"))},
                                options);
    }

    std::string out() const { return dir_.pathOf("out"); }

    test::ScratchDir dir_;
};

TEST_F(ExportCffFaceTest, DocumentsInACffFaceGoThroughOurWriter) {
    const test::ProcessResult result = exportJobs(fontConfig({"/usr/share/fonts/truetype/arphic"}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (const char* name : {"statement.pdf", "confirmation.pdf"}) {
        const std::string pdf = out() + "/" + name;
        const test::ProcessResult check = test::runProcess("/usr/bin/qpdf", {"--check", pdf});
        EXPECT_EQ(check.exitCode, 0) << name << check.out << check.err;
        const test::FontRows cff = test::pdfFontRows(pdf, "CID Type 0C");
        EXPECT_GE(cff.listed, 1) << cff.table;
        EXPECT_EQ(cff.embeddedSubsets, cff.listed) << cff.table;
        EXPECT_NE(cff.table.find("NotoSerifCJKsc"), std::string::npos) << cff.table;
        // A caption of the template and the customer's name from the job.
        const std::string text = test::pdfText(pdf);
        EXPECT_NE(text.find("信息变更回执"), std::string::npos) << name << text;
        EXPECT_NE(text.find("王秀兰"), std::string::npos) << name << text;
    }
}

TEST_F(ExportCffFaceTest, ADamagedFaceFailsEachJobThatUsesItWithItsMessage) {
    const QString characters = QStringLiteral("基金交易对账单确认书");
    const QByteArray damaged = test::withCidGivenTwice(test::smallCidKeyedFont(characters), characters);
    ASSERT_FALSE(damaged.isEmpty()) << "fonts-noto-cjk is not installed";
    const std::string fonts = dir_.pathOf("fonts");
    ASSERT_EQ(::mkdir(fonts.c_str(), 0700), 0);
    dir_.write("fonts/damaged.otf", damaged.toStdString());
    const test::ProcessResult result =
        exportJobs(fontConfig({"/usr/share/fonts/truetype/arphic", "/usr/share/fonts/opentype/noto"}, fonts));

    EXPECT_EQ(result.exitCode, 1);
    const std::string message =
        ": The font NotoSerifCJKsc-Regular is damaged: its CFF outlines cannot be read\n";
    for (const char* job : {"statement.txt", "confirmation.txt"})
        EXPECT_NE(result.err.find(dir_.pathOf(job) + message), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("exported 0, failed 2, "), std::string::npos) << result.err;
    EXPECT_TRUE(test::filesIn(out()).empty());
}

}  // namespace
}  // namespace bp
