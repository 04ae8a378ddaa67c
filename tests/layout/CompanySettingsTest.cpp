/*
 * Hands parseCompanySettings settings text from memory, together with a path that appears in error
 * messages and anchors a relative templates folder. Good input is checked value by value,
 * including the line each value came from. Bad input is reduced by parseError to one message,
 * which the table compares in full, so wording, path and line number are all fixed here.
 */
#include "layout/CompanySettings.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/common/TestSupport.h"
#include "text/Error.h"

namespace bp::test {
namespace {

constexpr const char* kPath = "/etc/billprint/billprint.conf";

// Returns the message of the Error, or "(no error)" if the bytes were accepted, which no row of
// the table expects.
std::string parseError(const std::string& bytes) {
    try {
        (void)parseCompanySettings(bytes, kPath, SettingsChoice::Found);
    } catch (const Error& error) {
        return error.message();
    }
    return "(no error)";
}

TEST(CompanySettings, ReadsTheValuesAsGbkWithTheirLines) {
    const CompanySettings settings = parseCompanySettings(
        "# the company's own\n\n  service_fax =  021-12345678 \r\n"
        "service_address=上海市浦东新区某某路88号 客户服务部（200120）\n"
        "templates = forms\nsample = no\n",
        "/srv/billprint/billprint.conf", SettingsChoice::Found);
    ASSERT_NE(settings.printable("service_fax"), nullptr);
    EXPECT_EQ(settings.printable("service_fax")->gbk, "021-12345678");
    EXPECT_EQ(settings.printable("service_fax")->line, 3);
    EXPECT_EQ(settings.printable("service_address")->gbk,
              gbk("上海市浦东新区某某路88号 客户服务部（200120）"));
    // A relative folder is resolved against the folder of the settings file, not the working
    // directory.
    EXPECT_EQ(settings.templatesDir, "/srv/billprint/forms");
    EXPECT_FALSE(settings.sample);
    EXPECT_EQ(settings.printable("templates"), nullptr);  // a folder is never printed
}

// Leaves out the templates key, which is optional, unlike the two service keys.
TEST(CompanySettings, TheTemplatesFolderDefaultsToTheSystemOne) {
    const CompanySettings settings = parseCompanySettings(
        "service_fax = 1\nservice_address = 2\nsample = yes\n", kPath, SettingsChoice::Found);
    EXPECT_EQ(settings.templatesDir, kSystemTemplatesDir);
    EXPECT_TRUE(settings.sample);
}

// line is the whole expected message, not a line number.
struct BadSettingsCase {
    const char* name;
    std::string bytes;
    std::string line;
};
void PrintTo(const BadSettingsCase& c, std::ostream* os) { *os << c.name; }

class BadCompanySettings : public testing::TestWithParam<BadSettingsCase> {};

TEST_P(BadCompanySettings, FailWithOneLineNamingFileLineAndKey) {
    EXPECT_EQ(parseError(GetParam().bytes), GetParam().line);
}

const std::string kAddress = "service_address = 上海市浦东新区某某路88号（200120）\n";

// A missing key has no line to point at, so its message gives only the path. A duplicate is
// reported at the second setting and names the first. A line that is not UTF-8 or has no equals
// sign is reported without a key. Those two inputs also lack a valid address, so a malformed line
// has to be reported ahead of missing keys.
INSTANTIATE_TEST_SUITE_P(
    Table, BadCompanySettings,
    testing::Values(
        BadSettingsCase{"NotGbk", "service_fax = 021-1234한\n" + kAddress,
                        std::string(kPath) + ":1: service_fax: the character U+D55C is not in GBK"},
        BadSettingsCase{"Emoji", kAddress + "service_fax = 😀\n",
                        std::string(kPath) + ":2: service_fax: the character U+1F600 is not in GBK"},
        BadSettingsCase{"UnknownKey", "service_fax = 1\n" + kAddress + "service_phone = 2\n",
                        std::string(kPath) + ":3: service_phone: unknown key"},
        BadSettingsCase{"MissingKey", "service_fax = 1\n",
                        std::string(kPath) + ": service_address: the key is missing"},
        BadSettingsCase{"DuplicatedKey", "service_fax = 1\n" + kAddress + "service_fax = 2\n",
                        std::string(kPath) + ":3: service_fax: the key is set twice (first on line 1)"},
        BadSettingsCase{"NotUtf8", "service_fax = 1\nservice_address = \xc9\xcf\xba\xa3\n",
                        std::string(kPath) + ":2: the line is not UTF-8"},
        BadSettingsCase{"NoEquals", "service_fax 1\n",
                        std::string(kPath) + ":1: the line is not 'key = value'"},
        BadSettingsCase{"EmptyValue", "service_fax =\n" + kAddress,
                        std::string(kPath) + ":1: service_fax: the value is empty"},
        BadSettingsCase{"ControlCharacter", "service_fax = 1\x1b[2J\n" + kAddress,
                        std::string(kPath) + ":1: service_fax: the value holds a control character"},
        BadSettingsCase{"SampleNeitherYesNorNo", "sample = maybe\nservice_fax = 1\n" + kAddress,
                        std::string(kPath) + ":1: sample: the value is not 'yes' or 'no'"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace bp::test
