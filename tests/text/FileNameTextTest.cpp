// File names as both programs show them in their error lines.
#include <gtest/gtest.h>

#include <clocale>
#include <ostream>
#include <string>

#include "text/Error.h"
#include "text/FileNameText.h"

namespace bp {
namespace {

// GBK bytes of 王秀兰 and the Latin-1 byte of é.
constexpr const char* kGbkName = "\xcd\xf5\xd0\xe3\xc0\xbc";
constexpr const char* kLatin1E = "\xe9";

// The locale's text type for one test.
class CharacterLocale {
public:
    explicit CharacterLocale(const char* name) : previous_(std::setlocale(LC_CTYPE, nullptr)) {
        std::setlocale(LC_CTYPE, name);
    }
    ~CharacterLocale() { std::setlocale(LC_CTYPE, previous_.c_str()); }

private:
    std::string previous_;
};

struct DisplayCase {
    const char* name;
    const char* locale;
    std::string bytes;
    std::string shown;
};
void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }

class DisplayFileNameTest : public testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayFileNameTest, DecodableTextAsUtf8OtherBytesEscaped) {
    const CharacterLocale locale(GetParam().locale);
    EXPECT_EQ(displayFileName(GetParam().bytes), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayFileNameTest,
    testing::Values(
        DisplayCase{"asciiUnchanged", "C.UTF-8", "jobs/0815.txt", "jobs/0815.txt"},
        DisplayCase{"utf8NameInUtf8Locale", "C.UTF-8", "jobs/王秀兰.txt", "jobs/王秀兰.txt"},
        DisplayCase{"gbkNameInUtf8Locale", "C.UTF-8", std::string("jobs/") + kGbkName + ".txt",
                    "jobs/\\xCD\\xF5\\xD0\\xE3\\xC0\\xBC.txt"},
        DisplayCase{"latin1NameInUtf8Locale", "C.UTF-8", std::string("caf") + kLatin1E + ".txt",
                    "caf\\xE9.txt"},
        // A valid character right after an invalid byte is still decoded.
        DisplayCase{"validAfterInvalid", "C.UTF-8", std::string(kLatin1E) + "王.txt", "\\xE9王.txt"},
        DisplayCase{"utf8NameInCLocale", "C", "王.txt", "\\xE7\\x8E\\x8B.txt"},
        // Four bytes of UTF-8's form beyond U+10FFFF (GBK 鳌啊): no character.
        DisplayCase{"beyondUnicodeInUtf8Locale", "C.UTF-8", "\xf7\xa1\xb0\xa1.txt",
                    "\\xF7\\xA1\\xB0\\xA1.txt"},
        DisplayCase{"surrogateInUtf8Locale", "C.UTF-8", "\xed\xa0\x80.txt", "\\xED\\xA0\\x80.txt"},
        // Nothing in a name can break the line, pass for an escape or end the name early.
        DisplayCase{"controlsBackslashColon", "C.UTF-8", "a\nb\\x41: c:d.txt",
                    "a\\x0Ab\\x5Cx41\\x3A c:d.txt"}),
    [](const auto& test) { return std::string(test.param.name); });

// The error keeps the name apart from its message: the message decodes from GBK, the name is
// shown as displayFileName shows it, whatever its bytes.
TEST(ErrorNamingAFileTest, NameAsShownTheRestFromGbk) {
    const CharacterLocale locale("C.UTF-8");
    const std::string job = std::string("in/") + kGbkName + ".txt";
    // "无法打开" (cannot open) in GBK, then the job file.
    const Error error("\xce\xde\xb7\xa8\xb4\xf2\xbf\xaa ", job, ", line 3");
    EXPECT_EQ(error.message(), "无法打开 in/\\xCD\\xF5\\xD0\\xE3\\xC0\\xBC.txt, line 3");
    EXPECT_EQ(error.path(), job);
    EXPECT_EQ(error.withPrefix("line 5: ").message(),
              "line 5: 无法打开 in/\\xCD\\xF5\\xD0\\xE3\\xC0\\xBC.txt, line 3");
}

}  // namespace
}  // namespace bp
