// billprint-export's command line and the names of its outputs.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "export/ExportBatch.h"
#include "export/ExportOptions.h"
#include "export/ExportPlan.h"

namespace bp::exporter {
namespace {

// Passes argument lists straight to the parser and checks the options or the error text it
// returns, without starting the program. A refused list must give no options and exactly the
// expected message, so a change of wording in the program has to be made here as well. Tests of
// accepted lists read single fields of the result. The last tests fill in ExportOptions by hand
// and follow it into the later steps: the worker count, the stem of a job file's name, and the
// plan that joins output folder and stem and refuses clashes.
constexpr const char* kModeRefusal =
    "--mode takes octal permissions that let the owner read and write and nobody execute, such as 0600 or "
    "0640";

struct RefusedCase {
    const char* name;
    // What follows the program's name on the command line; the name itself is not passed.
    std::vector<std::string> arguments;
    std::string error;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedOptionsTest : public testing::TestWithParam<RefusedCase> {};

// The parser reports through its return value, so both halves are checked: a message alongside
// usable options would still let a caller go on.
TEST_P(RefusedOptionsTest, SaysWhatIsWrong) {
    const ParseResult result = parseExportOptions(GetParam().arguments);
    EXPECT_FALSE(result.options.has_value());
    EXPECT_EQ(result.error, GetParam().error);
}

// Cases other than noJobFile include a.txt, so a missing job file cannot be the reason for
// refusal. Some sit at a limit: 257 workers against a maximum of 256, or 21000101, the day after
// the last date allowed. 20090230 has eight digits but is no calendar day, whereas 00000229 passes
// as a leap day and fails only on the range, hence its different message. The Chinese comma is one
// character but three UTF-8 bytes. Mode 000600 has the same value as 0600 and is refused for its
// length. The --ocsp case supplies --sign, leaving --tsa as the only thing missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedOptionsTest,
    testing::Values(
        RefusedCase{"noJobFile", {"-o", "out"}, "no job file given"},
        RefusedCase{"unknownOption", {"-x", "a.txt"}, "unknown option -x"},
        RefusedCase{"unknownLongOption", {"--colour=red", "a.txt"}, "unknown option --colour=red"},
        RefusedCase{"valueMissing", {"a.txt", "-o"}, "-o needs a value"},
        RefusedCase{"workersZero", {"-j", "0", "a.txt"}, "-j takes a number of workers from 1 to 256"},
        RefusedCase{
            "workersNotANumber", {"-j", "two", "a.txt"}, "-j takes a number of workers from 1 to 256"},
        RefusedCase{"workersTooMany", {"-j257", "a.txt"}, "-j takes a number of workers from 1 to 256"},
        RefusedCase{"separatorTwoBytes", {"-s", ";;", "a.txt"}, "-s takes one character"},
        RefusedCase{"separatorChinese", {"-s", "，", "a.txt"}, "-s takes one character"},
        RefusedCase{"quoteTwoBytes", {"-q", "''", "a.txt"}, "-q takes one character"},
        RefusedCase{"formatUnknown", {"--format", "jpg", "a.txt"}, "--format takes pdf or png"},
        RefusedCase{"dpiTooLow", {"--dpi", "10", "a.txt"}, "--dpi takes a number from 24 to 1200"},
        RefusedCase{"pdfaPartUnknown", {"--pdfa=3b", "a.txt"}, "--pdfa takes 2b, 2a or 1b"},
        RefusedCase{"pdfaAsPng",
                    {"--format", "png", "--pdfa", "a.txt"},
                    "--pdfa makes PDF files only, not --format png"},
        RefusedCase{"pdfuaWithPng",
                    {"--pdfua", "--format", "png", "a.txt"},
                    "--pdfua makes PDF files only, not --format png"},
        RefusedCase{"pdfuaWithValue", {"--pdfua=1", "a.txt"}, "unknown option --pdfua=1"},
        RefusedCase{"dateWithDashes",
                    {"--print-date", "2009-03-05", "a.txt"},
                    "--print-date takes a date as yyyymmdd"},
        RefusedCase{
            "dateTooShort", {"--print-date=2009035", "a.txt"}, "--print-date takes a date as yyyymmdd"},
        RefusedCase{"dateNotInCalendar",
                    {"--print-date", "20090230", "a.txt"},
                    "--print-date takes a date as yyyymmdd"},
        RefusedCase{
            "monthThirteen", {"--print-date", "20091301", "a.txt"}, "--print-date takes a date as yyyymmdd"},
        RefusedCase{"dateInYearZero",
                    {"--print-date", "00000229", "a.txt"},
                    "--print-date takes a date from 19000101 to 20991231"},
        RefusedCase{"dateAfterTheCentury",
                    {"--print-date", "21000101", "a.txt"},
                    "--print-date takes a date from 19000101 to 20991231"},
        RefusedCase{"manifestChoiceUnknown",
                    {"--manifest", "m.jsonl", "--manifest-exists", "replace", "a.txt"},
                    "--manifest-exists takes append or refuse"},
        RefusedCase{"manifestChoiceWithoutManifest",
                    {"--manifest-exists", "refuse", "a.txt"},
                    "--manifest-exists needs --manifest"},
        RefusedCase{"modeNotOctal", {"--mode", "0680", "a.txt"}, kModeRefusal},
        RefusedCase{"modeDecimalWord", {"--mode", "rw", "a.txt"}, kModeRefusal},
        RefusedCase{"modeEmpty", {"--mode", "", "a.txt"}, kModeRefusal},
        RefusedCase{"modeExecutable", {"--mode", "0700", "a.txt"}, kModeRefusal},
        RefusedCase{"modeOthersExecute", {"--mode", "0601", "a.txt"}, kModeRefusal},
        RefusedCase{"modeOwnerCannotRead", {"--mode", "0200", "a.txt"}, kModeRefusal},
        RefusedCase{"modeSetUid", {"--mode", "4600", "a.txt"}, kModeRefusal},
        RefusedCase{"modeTooLong", {"--mode", "000600", "a.txt"}, kModeRefusal},
        RefusedCase{"tsaWithoutSign",
                    {"--tsa", "http://tsa.example.com/", "a.txt"},
                    "--sign-pass-file, --sign-chain, --sign-image, --sign-box and --tsa need --sign"},
        RefusedCase{"tsaOverHttps",
                    {"--sign", "k.p12", "--tsa", "https://tsa.example.com/", "a.txt"},
                    "--tsa takes an http:// URL"},
        RefusedCase{"tsaWithoutHost",
                    {"--sign", "k.p12", "--tsa", "http:///ts", "a.txt"},
                    "--tsa takes an http:// URL"},
        RefusedCase{"tsaPortNotANumber",
                    {"--sign", "k.p12", "--tsa", "http://tsa.example.com:ts/", "a.txt"},
                    "--tsa takes an http:// URL"},
        RefusedCase{"ocspWithoutTsa",
                    {"--sign", "k.p12", "--ocsp", "http://ocsp.example.com/", "a.txt"},
                    "--ocsp needs --tsa"}),
    [](const auto& test) { return std::string(test.param.name); });

struct SettingCase {
    const char* name;
    std::vector<std::string> arguments;
    // The character expected after parsing, which differs from the one typed for blank, empty and
    // "@" values.
    char separator;
    char quote;
};
void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.name; }

class SeparatorAndQuoteTest : public testing::TestWithParam<SettingCase> {};

// The main program's rules: a blank or nothing gives the default, and "@" stands for '"'.
TEST_P(SeparatorAndQuoteTest, FollowTheMainProgramsRules) {
    std::vector<std::string> arguments = GetParam().arguments;
    // Without a job file the parser would refuse the list before the settings could be checked.
    // Added here, it also follows every option, so a case's last option must carry its own value.
    arguments.push_back("job.txt");
    const ParseResult result = parseExportOptions(arguments);
    // Must be an ASSERT: the lines below dereference the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(result.options.has_value()) << result.error;
    EXPECT_EQ(result.options->separator, GetParam().separator);
    EXPECT_EQ(result.options->quote, GetParam().quote);
}

// A tab counts as blank just as a space does. An empty value is accepted and gives the default,
// unlike an option at the end of the line with no value at all, which is refused. "-s|" and "-q'"
// show the value attached to the letter.
INSTANTIATE_TEST_SUITE_P(Cases, SeparatorAndQuoteTest,
                         testing::Values(SettingCase{"defaults", {}, ',', '"'},
                                         SettingCase{
                                             "semicolonAndApostrophe", {"-s", ";", "-q", "'"}, ';', '\''},
                                         SettingCase{"attachedValues", {"-s|", "-q'"}, '|', '\''},
                                         SettingCase{"blankGivesDefaults", {"-s", " ", "-q", "\t"}, ',', '"'},
                                         SettingCase{"emptyGivesDefaults", {"-s", "", "-q", ""}, ',', '"'},
                                         SettingCase{"atSignIsDoubleQuote", {"-q", "@"}, ',', '"'}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(ExportOptionsTest, ReadsEveryOption) {
    // Covers the ways to give a value: as the next argument, attached as in -j2, and after an
    // equals sign. The "--" ends the options, so -b.txt is taken as a job file despite its dash.
    const ParseResult result = parseExportOptions({"-o", "out", "-j2", "--format=png", "--dpi", "150",
                                                   "--print-date", "20090305", "a.txt", "--", "-b.txt"});
    ASSERT_TRUE(result.options.has_value()) << result.error;
    const ExportOptions& options = *result.options;
    EXPECT_EQ(options.outputDir, "out");
    EXPECT_EQ(options.workers, 2);
    EXPECT_EQ(options.format, OutputFormat::Png);
    EXPECT_EQ(options.dpi, 150);
    EXPECT_EQ(options.printDate, "20090305");
    // Job files keep their command-line order, whether they stand before or after the "--".
    EXPECT_EQ(options.jobFiles, (std::vector<std::string>{"a.txt", "-b.txt"}));
}

TEST(ExportOptionsTest, PdfAPartIsTwoUnlessOneIsAsked) {
    EXPECT_EQ(parseExportOptions({"a.txt"}).options->archive, pdf::PdfArchive::None);
    // The part can only be attached with an equals sign: here a.txt remains the job file and is
    // not read as the value of --pdfa.
    EXPECT_EQ(parseExportOptions({"--pdfa", "a.txt"}).options->archive, pdf::PdfArchive::A2b);
    EXPECT_EQ(parseExportOptions({"--pdfa=2b", "a.txt"}).options->archive, pdf::PdfArchive::A2b);
    EXPECT_EQ(parseExportOptions({"--pdfa=1b", "a.txt"}).options->archive, pdf::PdfArchive::A1b);
    EXPECT_EQ(parseExportOptions({"--pdfa=2a", "a.txt"}).options->archive, pdf::PdfArchive::A2a);
}

TEST(ExportOptionsTest, PdfUaClaimOnlyWhenAsked) {
    // The temporary result lives until the end of the full expression, so reading through the
    // optional is valid, provided the arguments are accepted; a refused list would leave nothing
    // to dereference.
    EXPECT_EQ(parseExportOptions({"a.txt"}).options->ua, pdf::PdfUa::None);
    EXPECT_EQ(parseExportOptions({"--pdfua", "a.txt"}).options->ua, pdf::PdfUa::Ua1);
}

TEST(ExportOptionsTest, ManifestAppendsAndFilesAreTheOwnersUnlessToldOtherwise) {
    // Takes the options out by value, because the parse result is gone at the end of this
    // statement.
    const ExportOptions defaults = *parseExportOptions({"--manifest", "m.jsonl", "a.txt"}).options;
    EXPECT_EQ(defaults.existingManifest, ExistingManifest::Append);
    // An octal literal: read and write for the owner, nothing for group or others.
    EXPECT_EQ(defaults.fileMode, 0600u);
    const ParseResult chosen = parseExportOptions(
        {"--manifest", "m.jsonl", "--manifest-exists", "refuse", "--mode", "640", "a.txt"});
    ASSERT_TRUE(chosen.options.has_value()) << chosen.error;
    EXPECT_EQ(chosen.options->existingManifest, ExistingManifest::Refuse);
    // "640" was given without a leading zero and is still read as octal, so the result is 0640
    // (416 in decimal) and not decimal 640.
    EXPECT_EQ(chosen.options->fileMode, 0640u);
}

// These are the exceptions to the "no job file given" refusal: each list holds a single flag and
// still yields options.
TEST(ExportOptionsTest, HelpAndVersionNeedNoJobFile) {
    EXPECT_TRUE(parseExportOptions({"--help"}).options->help);
    EXPECT_TRUE(parseExportOptions({"-h"}).options->help);
    EXPECT_TRUE(parseExportOptions({"--version"}).options->version);
}

TEST(ExportOptionsTest, WorkersNeverOutnumberJobs) {
    ExportOptions options;
    options.workers = 8;
    // The smaller of the two numbers wins: 8 workers for 3 jobs gives 3, and for 100 jobs gives 8.
    EXPECT_EQ(workerCount(options, 3), 3);
    EXPECT_EQ(workerCount(options, 100), 8);
    // Zero cannot come from -j, which refuses it, so it is free to mean that the program chooses.
    options.workers = 0;  // one per core
    // The core count depends on the machine, so only the lower bound can be checked; a result of 0
    // would leave the batch with nobody to run it.
    EXPECT_GE(workerCount(options, 100), 1);
}

struct StemCase {
    const char* name;
    std::string path;
    // The part of the name that outputs are built from, so two paths with equal stems compete for
    // the same output.
    std::string stem;
};
void PrintTo(const StemCase& c, std::ostream* os) { *os << c.name; }

class FileStemTest : public testing::TestWithParam<StemCase> {};

TEST_P(FileStemTest, DropsFolderAndExtension) { EXPECT_EQ(fileStem(GetParam().path), GetParam().stem); }

// Only the last dot of the last path component starts an extension. In dir.d/job the sole dot
// belongs to the folder, and cutting there would give "dir" instead of "job". A leading dot is
// part of the name, so .job stays whole and never yields an empty stem.
INSTANTIATE_TEST_SUITE_P(Cases, FileStemTest,
                         testing::Values(StemCase{"plain", "job.txt", "job"},
                                         StemCase{"inFolder", "/spool/in/job.txt", "job"},
                                         StemCase{"lastDotOnly", "a.b.txt", "a.b"},
                                         StemCase{"noExtension", "dir.d/job", "job"},
                                         StemCase{"hiddenFile", ".job", ".job"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(ExportPlanTest, NamesEachOutputAfterItsJob) {
    ExportOptions options;
    options.outputDir = "out";
    options.jobFiles = {"in/a.txt", "b.job"};
    const ExportPlan plan = planExports(options);
    // An empty error is how a plan reports success. It is asserted first, and the job count after
    // it, because the lines below index into the jobs.
    ASSERT_EQ(plan.error, "");
    ASSERT_EQ(plan.jobs.size(), 2u);
    // The stem carries the output folder but no extension. The job's own folder "in" is dropped,
    // so outputs land side by side whatever folder the jobs came from.
    EXPECT_EQ(plan.jobs[0].outputStem, "out/a");
    EXPECT_EQ(plan.jobs[1].outputStem, "out/b");
}

TEST(ExportPlanTest, RefusesTwoJobsWritingTheSameOutput) {
    ExportOptions options;
    // The first and third jobs clash: without folder and extension both are "a". The job between
    // them shares only its folder with the third and does not clash, so the check cannot be
    // limited to neighbours in the list.
    options.jobFiles = {"x/a.txt", "y/b.txt", "y/a.job"};
    const ExportPlan plan = planExports(options);
    // The later job is named first, then the one that already held the name. No folder or format
    // was set, so the path also shows the defaults: the current folder and PDF.
    EXPECT_EQ(plan.error, "y/a.job and x/a.txt would both write ./a.pdf");
}

}  // namespace
}  // namespace bp::exporter
