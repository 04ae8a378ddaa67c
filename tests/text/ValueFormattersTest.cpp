/*
 * Runs the date, masking and amount formatters over tables of input and expected text. Results
 * that can hold Chinese are GBK and go through test::utf8 before they are compared. Amounts get
 * the most cases: rounding, very large values, rejected text with its exact message, and a run
 * under a comma-decimal locale, which CommaDecimalLocale sets up and takes back.
 */
#include "text/ValueFormatters.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <clocale>
#include <cstdlib>

#include "tests/common/TestSupport.h"
#include "text/Error.h"
#include "text/Gbk.h"

namespace bp {
namespace {

using test::gbk;

TEST(FormatChineseDate, Cases) {
    struct Case {
        std::string text;
        const char* expected;
    };
    // Bytes 0-3, 4-5 and 6-7 are taken as year, month and day without any check, and the rest is
    // ignored. Month and day lose one leading zero: "00" becomes "0", and the single "0" of
    // "2009020" becomes nothing.
    const Case cases[] = {
        {"20090228", "2009年2月28日"},    {"20091005", "2009年10月5日"},
        {"20091231", "2009年12月31日"},   {"20090100", "2009年1月0日"},
        {"2009-02-28", "2009年-0月2-日"}, {"200902", "2009年2月日"},
        {"2009", "2009年月日"},           {"", "年月日"},
        {" 20090228", " 200年90月22日"},  {"2009020", "2009年2月日"},
    };
    for (const auto& c : cases) EXPECT_EQ(test::utf8(FormatChineseDate(c.text)), c.expected) << c.text;
}

TEST(MaskMiddle, Cases) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // The first three characters, a star for each one beyond six, then the last three. Below six
    // the two ends overlap: ABCD gives ABC and BCD. With three or fewer the tail is all but the
    // last character, so ABC is followed by AB.
    const Case cases[] = {
        {"110101199001011234", "110************234"},
        {"ABCDEFG", "ABC*EFG"},
        {"ABCD", "ABCBCD"},
        {"ABCDE", "ABCCDE"},
        {"ABCDEF", "ABCDEF"},
        {"ABC", "ABCAB"},
        {"AB", "ABA"},
        {"A", "A"},
        {"", ""},
        // By characters: a GBK character at a cut stays whole.
        {"军字第00123456号", "军字第******56号"},
        {"军字第号", "军字第字第号"},
        {"中文", "中文中"},
    };
    for (const auto& c : cases) EXPECT_EQ(test::utf8(MaskMiddle(utf8ToGbk(c.text), 3)), c.expected) << c.text;
}

struct AmountCase {
    const char* text;
    const char* expected;
};

TEST(FormatAmount, Examples) {
    // The parentheses follow the rounded amount, not the sign: -0.005 rounds to 0.01 and gets
    // them, -0.004 rounds to zero and does not.
    const AmountCase cases[] = {
        {"1,234.5", "1,234.50"},
        {"1234.5", "1,234.50"},
        {"-1,234.5", "(1,234.50)"},
        {"1,234,567.891", "1,234,567.89"},
        {"999.995", "1,000.00"},
        {"0.005", "0.01"},
        {"-0.005", "(0.01)"},
        {"-0.004", "0.00"},
        {".5", "0.50"},
        {"1e3", "1,000.00"},
        {"0", "0.00"},
        {"-0", "0.00"},
        {"1.005", "1.01"},
        {"2.675", "2.68"},
        {"1.004999", "1.00"},
        {"  +12.3  ", "12.30"},
        {"12.", "12.00"},
        {".", "0.00"},
        {"1e", "1.00"},
        {"1E+2", "100.00"},
        {"12345e-2", "123.45"},
        {"00012", "12.00"},
        {"100", "100.00"},
        {"999999.999", "1,000,000.00"},
        {"123456789012345678", "123,456,789,012,345,678.00"},
        {"0.00499999999999999999", "0.00"},   // 18 significant digits: its own third decimal
        {"0.004999999999999999999", "0.01"},  // 19: written with 18 it becomes 0.005
        {"1e-5000", "0.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatAmount(c.text), c.expected) << c.text;
}

TEST(FormatAmount, HugeButRepresentableValue) {
    EXPECT_EQ(FormatAmount("1.1e4932").substr(0, 9), "1,100,000");
    const std::string text = FormatAmount("1e4000");
    EXPECT_EQ(text.substr(0, 6), "10,000");
    EXPECT_EQ(text.substr(text.size() - 3), ".00");
    // 1e4000 has 4001 digits: a leading group of two and 1333 groups of three, each after a comma.
    EXPECT_EQ(std::count(text.begin(), text.end(), ','), 4000 / 3);
}

TEST(FormatAmount, WithUnit) { EXPECT_EQ(test::utf8(FormatAmountWithUnit("-1,234.5")), "(1,234.50)元"); }

TEST(FormatAmount, ConversionErrors) {
    struct Case {
        std::string text;
        std::string message;
    };
    // The message quotes the text after its commas are removed, hence '123x' for "1,2,3x".
    // Well-formed numbers beyond the range of long double fail with the same message as bad
    // syntax.
    const Case cases[] = {
        {"1 000", "'1 000' is not a valid floating point value"},
        {gbk("12元"), "'12元' is not a valid floating point value"},  // the message is Unicode
        {"", "'' is not a valid floating point value"},
        {"1,2,3x", "'123x' is not a valid floating point value"},
        {"inf", "'inf' is not a valid floating point value"},
        {"nan", "'nan' is not a valid floating point value"},
        {"0x10", "'0x10' is not a valid floating point value"},
        {"+", "'+' is not a valid floating point value"},
        {"e5", "'e5' is not a valid floating point value"},
        {"--1", "'--1' is not a valid floating point value"},
        {"1e5000", "'1e5000' is not a valid floating point value"},
        {"-1.2e4932", "'-1.2e4932' is not a valid floating point value"},  // beyond long double
        {"1.2.3", "'1.2.3' is not a valid floating point value"},
        {"\t1", "'\t1' is not a valid floating point value"},
    };
    for (const auto& c : cases) {
        try {
            FormatAmount(c.text);
            // Reached only when nothing was thrown; the loop still goes on to the remaining rows.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

// Switches LC_NUMERIC to German (decimal comma, thousands full stop): the machine's own locale,
// or one compiled into dir and found through LOCPATH. Restores the previous locale when done.
class CommaDecimalLocale {
public:
    explicit CommaDecimalLocale(const QTemporaryDir& dir) {
        const char* previous = std::setlocale(LC_NUMERIC, nullptr);
        // Copied at once, because the next setlocale call may overwrite the string behind the
        // pointer.
        saved_ = previous ? previous : "C";
        // The locale is compiled only if the machine has none under this name.
        active_ = std::setlocale(LC_NUMERIC, kName) != nullptr || compileInto(dir);
    }
    ~CommaDecimalLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    bool active() const { return active_; }

private:
    static constexpr const char* kName = "de_DE.UTF-8";

    static bool compileInto(const QTemporaryDir& dir) {
        const QString target = dir.filePath(QString::fromLatin1(kName));
        QProcess localedef;
        localedef.start(QStringLiteral("localedef"), {QStringLiteral("-i"), QStringLiteral("de_DE"),
                                                      QStringLiteral("-f"), QStringLiteral("UTF-8"), target});
        // False from waitForFinished covers both a localedef that cannot be started and one that
        // runs past a minute.
        if (!localedef.waitForFinished(60000) || localedef.exitCode() != 0) return false;
        // Must be set before the next setlocale, which looks there for a directory named like the
        // locale.
        setenv("LOCPATH", dir.path().toLocal8Bit().constData(), 1);
        return std::setlocale(LC_NUMERIC, kName) != nullptr;
    }

    std::string saved_;
    bool active_ = false;
};

TEST(FormatAmount, IgnoresTheLocale) {
    // Declared before the locale object, so it is destroyed after it: the old locale is back
    // before the compiled files are deleted.
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const CommaDecimalLocale german(dir);
    ASSERT_TRUE(german.active()) << "no comma-decimal locale could be made (localedef, locales)";
    ASSERT_EQ(*std::localeconv()->decimal_point, ',');

    // The comma is dropped as a group separator even where the locale makes it the decimal point;
    // otherwise this would give 1.50.
    EXPECT_EQ(FormatAmount("1,5"), "15.00");
    EXPECT_EQ(FormatAmount("1234.5"), "1,234.50");
}

}  // namespace
}  // namespace bp
