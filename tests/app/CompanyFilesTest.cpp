// The company's own settings and templates, as both programs read them at run time.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <functional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "tests/common/ProcessRun.h"
#include "tests/common/ScratchDir.h"
#include "tests/common/TestSupport.h"
#include "tests/export/ExportTestSupport.h"

namespace bp {
namespace {

using test::fileExists;
using test::runProcess;

constexpr const char* kCompanyFax = "0755-88886666";
constexpr const char* kCompanyAddress = "深圳市福田区益田路6001号 客户服务中心（518048）";
// Must differ from the company's number: finding it in a PDF would show that sample values got
// through.
constexpr const char* kSampleFax = "021-00000000";

std::string settingsText(const std::string& fax, const std::string& extra = {}) {
    return "service_fax = " + fax + "\nservice_address = " + kCompanyAddress + "\n" + extra;
}

// A scratch home and the programs run with it: no settings but the ones a test writes.
class CompanyFilesTest : public test::ExportJobsTest {
protected:
    std::string home() const { return dir_.pathOf("home"); }
    // Writes the settings in the place under the scratch home where both programs look by
    // themselves. The path is returned because a refusal names the file.
    std::string userSettings(const std::string& text) const {
        std::filesystem::create_directories(home() + "/.config/BillPrintOrvel");
        return dir_.write("home/.config/BillPrintOrvel/billprint.conf", text);
    }
    // The programs' environment: this home, BILLPRINT_CONFIG only when given.
    test::ProcessOptions environment(const std::string& config = {}) const {
        test::ProcessOptions options = test::withoutDisplay();
        // A BILLPRINT_CONFIG set on the machine that runs the tests would otherwise win over the
        // user's file and change the results.
        options.unset.emplace_back("BILLPRINT_CONFIG");
        options.set = {{"HOME", home()}};
        if (!config.empty()) options.set.emplace_back("BILLPRINT_CONFIG", config);
        return options;
    }
    test::ProcessResult exportWith(const std::vector<std::string>& arguments,
                                   const std::string& config = {}) const {
        // The print date is fixed so that the documents do not depend on the day the tests run.
        // The test's own arguments follow, options and job files alike.
        std::vector<std::string> all{"-o", out(), "--print-date", "20090305"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return runProcess(test::exportProgram(), all, environment(config));
    }
    // BillPrintOrvel on the sample statement, to print (or preview) it.
    test::ProcessResult printWith(const std::string& job, const std::string& config = {}) const {
        return runProcess(test::billPrintOrvelProgram(), {job}, environment(config));
    }
    std::string previewJob() const {
        std::string bytes = test::sampleJob("statement.txt");
        bytes.replace(bytes.find("\r\n") + 2, 1, "1");  // line 1: preview
        return job("preview.txt", bytes);
    }
    std::string companySettings(const std::string& extra = {}) const {
        return job("company.conf", settingsText(kCompanyFax, extra));
    }

    // A scratch HOME hides the user's settings but not this file, so a test that needs no settings
    // at all has to ask first.
    static bool systemSettingsExist() { return fileExists("/etc/billprint/billprint.conf"); }
};

// Fax and address are looked for as one unbroken sentence, so a caption that lost its words around
// the values, or broke between them, fails as well as one with wrong values.
TEST_F(CompanyFilesTest, TheCompanyFaxAndAddressStandOnBothDocuments) {
    const test::ProcessResult result =
        exportWith({"--config", companySettings(), statement(), confirmation()});
    // Without a successful export there are no PDFs to read, so the test stops here instead of
    // failing again on each document.
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (const char* document : {"statement.pdf", "confirmation.pdf"}) {
        const std::string text = test::pdfText(out() + "/" + document);
        EXPECT_NE(text.find(std::string("传真至") + kCompanyFax + "或寄往：" + kCompanyAddress),
                  std::string::npos)
            << document << ":\n"
            << text;
        EXPECT_EQ(text.find(kSampleFax), std::string::npos) << document;
    }
}

// Each source has its own fax, so the number in the PDF tells which file was used. The weaker
// sources stay in place as stronger ones are added: the last run has all three, and the option
// must still win.
TEST_F(CompanyFilesTest, TheExplicitFileBeatsTheEnvironmentWhichBeatsTheUsersFile) {
    userSettings(settingsText("010-11111111"));
    const std::string fromEnvironment = job("environment.conf", settingsText("010-22222222"));
    const std::string fromOption = job("option.conf", settingsText("010-33333333"));
    // A lambda that returns a value cannot use ASSERT, so a failed run is reported and the
    // comparison after it still takes place. The runs write the same statement.pdf, and each is
    // read before the next one starts.
    const auto faxOf = [this](const test::ProcessResult& result) {
        EXPECT_EQ(result.exitCode, 0) << result.err;
        const std::string text = test::pdfText(out() + "/statement.pdf");
        const std::size_t at = text.find("010-");
        // Twelve characters are "010-" and its eight digits. With no such number the result is an
        // empty string, which fails the comparison without substr throwing.
        return at == std::string::npos ? std::string() : text.substr(at, 12);
    };
    EXPECT_EQ(faxOf(exportWith({statement()})), "010-11111111");
    EXPECT_EQ(faxOf(exportWith({statement()}, fromEnvironment)), "010-22222222");
    EXPECT_EQ(faxOf(exportWith({"--config", fromOption, statement()}, fromEnvironment)), "010-33333333");
}

// The line "sample = yes" marks the file as unedited. Both programs refuse it with the same
// sentence but report it differently: the exporter puts its name in front and exits with 2, while
// the printing program adds a full stop and exits with 1.
TEST_F(CompanyFilesTest, SampleSettingsFoundInTheUsualPlaceAreRefused) {
    const std::string path = userSettings(settingsText(kSampleFax, "sample = yes\n"));
    const std::string refusal =
        "The company settings in " + path + " are still the samples: set service_fax and service_address";
    const test::ProcessResult exported = exportWith({statement()});
    EXPECT_EQ(exported.err, "billprint-export: " + refusal + "\n");
    EXPECT_EQ(exported.exitCode, 2);
    // The refusal comes before any output, so not even the output folder is made.
    EXPECT_FALSE(fileExists(out()));

    const std::string job = statement();
    const test::ProcessResult printed = printWith(job);
    EXPECT_EQ(printed.err, refusal + ".\n");
    EXPECT_EQ(printed.exitCode, 1);
    // A refused job must stay on disk, so that it can be printed once the settings are right.
    EXPECT_TRUE(fileExists(job));
}

TEST_F(CompanyFilesTest, NoSettingsAtAllAreRefused) {
    // With that file present the programs would find settings and the refusal could not be seen,
    // so the test is skipped, not failed.
    if (systemSettingsExist()) GTEST_SKIP() << "this machine has /etc/billprint/billprint.conf";
    const std::string refusal =
        "No company settings: write them to /etc/billprint/billprint.conf (service_fax and service_address)";
    const test::ProcessResult exported = exportWith({statement()});
    EXPECT_EQ(exported.err, "billprint-export: " + refusal + "\n");
    EXPECT_EQ(exported.exitCode, 2);
    const std::string job = statement();
    const test::ProcessResult printed = printWith(job);
    EXPECT_EQ(printed.err, refusal + "\n");  // no full stop after ")"
    EXPECT_EQ(printed.exitCode, 1);
    EXPECT_TRUE(fileExists(job));
}

TEST_F(CompanyFilesTest, AValueTooLongForItsBoxIsMeasuredAndRefused) {
    const std::string settings =
        job("long.conf", std::string("service_fax = ") + kCompanyFax +
                             "\nservice_address = " + kCompanyAddress + kCompanyAddress + "\n");
    const test::ProcessResult exported = exportWith({"--config", settings, statement()});
    // The measured width is left open as digits because it depends on the fonts, while the box
    // width of 641 comes from the template and is checked exactly.
    EXPECT_TRUE(std::regex_match(exported.err, std::regex("billprint-export: " + settings +
                                                          ":2: service_address: too long for QRLabel16 of "
                                                          "frmBillPrintJJJYDZD \\(\\d+ px of 641\\)\n")))
        << exported.err;
    EXPECT_EQ(exported.exitCode, 2);
    const std::string job = statement();
    const test::ProcessResult printed = printWith(job, settings);
    // The start of the message is enough here; the exporter's check above already covers its full
    // wording.
    EXPECT_NE(printed.err.find(settings + ":2: service_address: too long for QRLabel16"), std::string::npos)
        << printed.err;
    EXPECT_EQ(printed.exitCode, 1);
    EXPECT_TRUE(fileExists(job));
}

// The built-in template of a report, as a JSON object to change.
QJsonObject builtInTemplate(const char* file) {
    QFile source(QString::fromStdString(test::sourcePath(std::string("reports/") + file)));
    // The function returns a value, so it cannot stop the test with ASSERT. If the file does not
    // open, the result is an empty object, and changeElement then reports that it has no such
    // element.
    EXPECT_TRUE(source.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(source.readAll()).object();
}

// Changes the named element of a template in place.
void changeElement(QJsonObject& root, const QString& name, const std::function<void(QJsonObject&)>& change) {
    // Qt's JSON classes hand out copies, so a change to an element does not reach the template by
    // itself. After the change the element is put back into its list, the list into its band, the
    // band into the bands and those into the root; leaving out one step would lose the change.
    QJsonArray bands = root.value(QStringLiteral("bands")).toArray();
    for (qsizetype b = 0; b < bands.size(); ++b) {
        QJsonObject band = bands[b].toObject();
        QJsonArray elements = band.value(QStringLiteral("elements")).toArray();
        for (qsizetype e = 0; e < elements.size(); ++e) {
            QJsonObject element = elements[e].toObject();
            if (element.value(QStringLiteral("name")).toString() != name) continue;
            change(element);
            // A change that leaves the object empty means that the element is to be removed. The
            // function returns right after this, so the shifted indexes do no harm to the loops.
            if (element.isEmpty())
                elements.removeAt(e);
            else
                elements[e] = element;
            band[QStringLiteral("elements")] = elements;
            bands[b] = band;
            root[QStringLiteral("bands")] = bands;
            return;
        }
    }
    // A misspelt name fails the test here, instead of letting it go on with a template that was
    // never changed.
    ADD_FAILURE() << "no element " << name.toStdString();
}

std::string jsonText(const QJsonObject& root) { return QJsonDocument(root).toJson().toStdString(); }

// The position (points) of the first word of a PDF's text, from pdftotext's boxes.
std::pair<double, double> wordPosition(const std::string& pdf, const std::string& word) {
    // The -bbox option writes each word with its box, measured in points from the top left of the
    // page. The word goes into the pattern as it is and must match a whole one, so text with a
    // space in it would not be found.
    const std::string boxes = runProcess("/usr/bin/pdftotext", {"-bbox", pdf, "-"}).out;
    std::smatch match;
    const std::regex box("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>" + word + "</word>");
    // No place on a page is negative, so a caller can tell a missing word by the -1.
    if (!std::regex_search(boxes, match, box)) return {-1, -1};
    return {std::stod(match[1]), std::stod(match[2])};
}

class CompanyTemplatesTest : public CompanyFilesTest {
protected:
    // Settings whose templates folder is the test's own.
    std::string settingsWithTemplates() const { return companySettings("templates = templates\n"); }
    // A file here replaces the built-in template of the same name. A report with no file in the
    // folder goes on using the built-in one, so a test writes just the template it changes.
    std::string templateFile(const char* file, const std::string& text) const {
        std::filesystem::create_directories(dir_.pathOf("templates"));
        return dir_.write(std::string("templates/") + file, text);
    }
};

// The same settings serve both runs, and the template file is written between them. The first run
// therefore measures the built-in layout, and the difference between the two positions comes from
// the move alone.
TEST_F(CompanyTemplatesTest, AMovedLabelPrintsAtItsNewPlace) {
    const std::string config = settingsWithTemplates();
    ASSERT_EQ(exportWith({"--config", config, confirmation()}).exitCode, 0);
    const auto before = wordPosition(out() + "/confirmation.pdf", "开放式基金账户确认书");
    // A title that was not found would give -1 and make the differences below meaningless, so the
    // test stops.
    ASSERT_GE(before.first, 0);

    QJsonObject moved = builtInTemplate("untBillPrintJJZHQRS.json");
    changeElement(moved, QStringLiteral("QRLabel18"), [](QJsonObject& title) {
        title[QStringLiteral("left")] = title.value(QStringLiteral("left")).toInt() + 100;
        title[QStringLiteral("top")] = title.value(QStringLiteral("top")).toInt() + 40;
    });
    templateFile("untBillPrintJJZHQRS.json", jsonText(moved));
    const test::ProcessResult result = exportWith({"--config", config, confirmation()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto after = wordPosition(out() + "/confirmation.pdf", "开放式基金账户确认书");
    // 100 and 40 template pixels at 96 dpi are 75 and 30 points.
    EXPECT_NEAR(after.first - before.first, 75, 0.5);
    EXPECT_NEAR(after.second - before.second, 30, 0.5);
}

struct DamagedCase {
    const char* name;
    // Gets its own copy of the built-in template and returns text, not an object, so that a case
    // can also produce something that is not JSON.
    std::function<std::string(QJsonObject)> damage;  // the file's text
    std::string problem;                             // after "FILE: "
};
// GoogleTest calls this to show a parameter in its messages; without it the struct would appear as
// raw bytes.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

std::function<std::string(QJsonObject)> changing(const char* element,
                                                 const std::function<void(QJsonObject&)>& change) {
    // The change is captured by copy because the returned function runs later, when the argument
    // is gone. The element name is kept as a bare pointer, so it has to be a string literal or
    // live as long.
    return [element, change](QJsonObject root) {
        changeElement(root, QString::fromUtf8(element), change);
        return jsonText(root);
    };
}

class DamagedTemplateTest : public CompanyTemplatesTest, public testing::WithParamInterface<DamagedCase> {
protected:
    // The file and its one line.
    std::pair<std::string, std::string> damagedStatement() const {
        // Writing the file and building the expected line together keeps the path in the message
        // the same as the path on disk.
        const std::string file = templateFile("untBillPrintJJJYDZD.json",
                                              GetParam().damage(builtInTemplate("untBillPrintJJJYDZD.json")));
        return {file, file + ": " + GetParam().problem};
    }
};

// One damaged statement template is tried in three ways: exporting, printing or previewing, and
// checking the file by name. All must give the same single line, apart from the program's name in
// front or a full stop at the end.
TEST_P(DamagedTemplateTest, RefusesTheJobWithOneLine) {
    const std::string config = settingsWithTemplates();
    const auto [file, line] = damagedStatement();
    // Punctuation such as ")" and "'" sorts before "." in ASCII, letters and digits after it. So
    // "not a DBText" gets a full stop, while a problem that ends in "high)" or in a closing quote
    // stays as it is.
    const std::string reported = line + (line.back() > '.' ? "." : "");

    const test::ProcessResult exported = exportWith({"--config", config, statement()});
    EXPECT_EQ(exported.err, "billprint-export: " + line + "\n");
    EXPECT_EQ(exported.exitCode, 2);
    EXPECT_FALSE(fileExists(out() + "/statement.pdf"));

    // A preview job has to be refused like a print job, with its file left in place.
    for (const std::string& job : {statement(), previewJob()}) {
        const test::ProcessResult printed = printWith(job, config);
        EXPECT_EQ(printed.err, reported + "\n") << job;
        EXPECT_EQ(printed.exitCode, 1);
        EXPECT_TRUE(fileExists(job));
    }

    const test::ProcessResult checked = exportWith({"--config", config, "--check-templates", file});
    // The check prints the bare line, without the program's name that an export puts in front.
    EXPECT_EQ(checked.err, line + "\n");
    EXPECT_EQ(checked.exitCode, 2);
}

// Each row spoils one thing, so one message is expected. MissingBoundElement empties the object,
// which changeElement takes as a removal. The BadJson text is 32 bytes long with its line feed and
// never closes its brace, so the error is reported at offset 32, the end of the text.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedTemplateTest,
    testing::Values(
        DamagedCase{"MissingBoundElement", changing("LabPost", [](QJsonObject& e) { e = QJsonObject(); }),
                    "frmBillPrintJJJYDZD, element LabPost: missing: the report fills it"},
        DamagedCase{
            "WrongKind",
            changing("LabPost", [](QJsonObject& e) { e[QStringLiteral("kind")] = QStringLiteral("DBText"); }),
            "frmBillPrintJJJYDZD, element LabPost: must be a Label, not a DBText"},
        DamagedCase{"BoxOffThePage",
                    changing("LabPost",
                             [](QJsonObject& e) {
                                 // The left edge at 900 is beyond the page width of 794, while a
                                 // top of 10 is well within the band's 254, so the width alone
                                 // puts the box off the page.
                                 e[QStringLiteral("left")] = 900;
                                 e[QStringLiteral("top")] = 10;
                             }),
                    "frmBillPrintJJJYDZD, element LabPost: the box at 900,10 lies off the page (794 px wide, "
                    "band QRBand1 254 px high)"},
        DamagedCase{"UnknownFont",
                    changing("LabPost",
                             [](QJsonObject& e) {
                                 // The font is an object inside the element and is read as a copy,
                                 // so it has to be stored back after the face is changed.
                                 QJsonObject font = e.value(QStringLiteral("font")).toObject();
                                 font[QStringLiteral("face")] = QStringLiteral("Nowhere Sans");
                                 e[QStringLiteral("font")] = font;
                             }),
                    "frmBillPrintJJJYDZD, element LabPost: no installed font for the face 'Nowhere Sans'"},
        DamagedCase{"BadJson",
                    [](const QJsonObject&) { return std::string("{\"name\": \"frmBillPrintJJJYDZD\",\n"); },
                    "not valid JSON: unterminated object at offset 32"},
        DamagedCase{"UnknownSetting",
                    changing("QRLabel16",
                             [](QJsonObject& e) {
                                 // The placeholder has the right form but a name that is not among
                                 // the settings, so the template is refused rather than printed
                                 // with the placeholder in it.
                                 e[QStringLiteral("caption")] = QStringLiteral("传真至${SERVICE_PHONE}");
                             }),
                    "frmBillPrintJJJYDZD, element QRLabel16: unknown setting '${SERVICE_PHONE}'"}),
    [](const auto& row) { return std::string(row.param.name); });

// Without a file argument the check goes through both built-in templates, whose names start with
// ":/". It writes no documents, so the output folder must not appear.
TEST_F(CompanyTemplatesTest, CheckTemplatesPassesTheBuiltInOnes) {
    const test::ProcessResult result = exportWith({"--config", companySettings(), "--check-templates"});
    EXPECT_EQ(result.out, ":/reports/untBillPrintJJJYDZD.json: ok\n:/reports/untBillPrintJJZHQRS.json: ok\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_FALSE(fileExists(out()));
}

// The content is valid JSON, so the refusal rests on the file name, which is what ties a template
// to its report.
TEST_F(CompanyTemplatesTest, CheckTemplatesNamesAFileOfNoReport) {
    const std::string file = templateFile("statement.json", "{}");
    const test::ProcessResult result = exportWith({"--config", companySettings(), "--check-templates", file});
    EXPECT_EQ(result.err,
              file + ": names no report template (untBillPrintJJJYDZD.json or untBillPrintJJZHQRS.json)\n");
    EXPECT_EQ(result.exitCode, 2);
}

// Only the confirmation has a file in the templates folder, so this proof mixes a company template
// with a built-in one. The title is moved to make the two confirmation layouts distinguishable.
TEST_F(CompanyTemplatesTest, TheProofShowsEachTemplatePlainAndOutlined) {
    QJsonObject moved = builtInTemplate("untBillPrintJJZHQRS.json");
    changeElement(moved, QStringLiteral("QRLabel18"), [](QJsonObject& title) {
        title[QStringLiteral("top")] = title.value(QStringLiteral("top")).toInt() + 40;
    });
    templateFile("untBillPrintJJZHQRS.json", jsonText(moved));
    const test::ProcessResult result = exportWith({"--config", settingsWithTemplates(), "--proof"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The whole output is compared, so the order counts too: the statement before the
    // confirmation, and the plain file before the outlined one.
    EXPECT_EQ(result.out, out() + "/untBillPrintJJJYDZD.pdf\n" + out() +
                              "/untBillPrintJJJYDZD-outlined.pdf\n" + out() + "/untBillPrintJJZHQRS.pdf\n" +
                              out() + "/untBillPrintJJZHQRS-outlined.pdf\n");
    for (const std::string stem : {"/untBillPrintJJJYDZD", "/untBillPrintJJZHQRS"}) {
        const std::string plain = test::pdfText(out() + stem + ".pdf");
        const std::string outlined = test::pdfText(out() + stem + "-outlined.pdf");
        EXPECT_NE(plain.find(kCompanyFax), std::string::npos) << stem;
        // Element names belong in the outlined file alone; the plain one has to look like the
        // printed document, with the company's fax filled in.
        EXPECT_EQ(plain.find("QRLabel16"), std::string::npos) << stem;
        EXPECT_NE(outlined.find("QRLabel16"), std::string::npos) << stem;
        EXPECT_NE(outlined.find("LabPost"), std::string::npos) << stem;
        // The outlines and names are drawn on the same pages and must not push anything onto a
        // further one.
        EXPECT_EQ(test::pdfPageCount(out() + stem + ".pdf"),
                  test::pdfPageCount(out() + stem + "-outlined.pdf"));
    }
    // The company's own confirmation template is the one proofed: its title moved down.
    const auto title = wordPosition(out() + "/untBillPrintJJZHQRS.pdf", "开放式基金账户确认书");
    const auto named = wordPosition(out() + "/untBillPrintJJZHQRS-outlined.pdf", "QRLabel18");
    // The outlined file writes an element's name near the top of its box. A move of 40 template
    // pixels is 30 points, so if one file used the built-in layout and the other the company's,
    // they would differ by far more than 2.
    EXPECT_NEAR(named.second, title.second, 2.0);
}

}  // namespace
}  // namespace bp
