// How billprint-export ends for the files it is given: names that are not UTF-8, an output that
// would replace a job file, a PNG re-export with fewer pages. Run as the real program.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "tests/common/ScratchDir.h"
#include "tests/export/ExportTestSupport.h"

namespace bp {
namespace {

using test::fileExists;
using test::filesIn;
using test::readFile;

// Each test writes job files into the fixture's scratch folder, runs the exporter as a child
// process and judges it by exit code, stderr lines and what the output folder holds afterwards.
// Exit code 0 stands for a batch with no failed job, 1 for a batch with a failed one and 2 for a
// refusal before any job starts. runExportIn fixes the locale where the bytes of a name matter,
// and the other tests use test::runExport. The re-export test runs the program four times over the
// same job names, so each of its steps relies on the files the step before it left.
constexpr const char* kPrintDate = "20090305";
// 王秀兰 in GBK, and a Latin-1 "café".
const std::string kGbkName = "\xcd\xf5\xd0\xe3\xc0\xbc";
// The doubled backslashes make this plain ASCII text: each of the six name bytes becomes four
// characters, with upper-case hex digits, 24 in all.
const std::string kGbkShown = "\\xCD\\xF5\\xD0\\xE3\\xC0\\xBC";
// 0xE9 opens a three-byte UTF-8 sequence, and the '.' of an extension cannot continue it, so the
// name is invalid UTF-8.
const std::string kLatin1Name = "caf\xe9";
const std::string kLatin1Shown = "caf\\xE9";

test::ProcessResult runExportIn(const char* locale, const std::vector<std::string>& arguments) {
    test::ProcessOptions options = test::withoutDisplay();
    // LC_ALL outranks LANG and the other LC_ variables, but gettext reads LANGUAGE separately.
    // With all of them removed, the child's locale depends on the argument alone and not on the
    // machine running the test.
    options.unset.insert(options.unset.end(), {"LANG", "LANGUAGE", "LC_CTYPE", "LC_MESSAGES"});
    options.set.push_back({"LC_ALL", locale});
    return test::runProcess(test::exportProgram(), arguments, options);
}

class ExportEndingsTest : public test::ExportJobsTest {};

// --- Job file names that are not UTF-8 ------------------------------------------------------

struct NameCase {
    // Also becomes the gtest parameter name, so it must be unique in its suite and hold only
    // letters, digits and underscores.
    const char* name;
    std::string stem;
    const char* format;
    // The complete folder listing in the order filesIn gives it, so a leftover or extra file fails
    // the case too.
    std::vector<std::string> outputs;
};
// gtest finds this by argument-dependent lookup, so it must stay in the namespace of NameCase;
// without it a failure prints the struct's raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class ExportNameBytesTest : public ExportEndingsTest, public testing::WithParamInterface<NameCase> {};

TEST_P(ExportNameBytesTest, OutputIsNamedWithTheJobFilesBytes) {
    const std::string jobFile = job(GetParam().stem + ".txt", test::sampleJob("statement.txt"));
    const test::ProcessResult result = runExportIn(
        "C.UTF-8", {"--format", GetParam().format, "-o", out(), "--print-date", kPrintDate, jobFile});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // rfind with position 0 is a starts-with test. The rest of the summary holds timings, which
    // differ from run to run.
    EXPECT_EQ(result.err.rfind("exported 1, failed 0, ", 0), 0u) << result.err;
    EXPECT_EQ(filesIn(out()), GetParam().outputs);
    // For PNG the listing already proves two pages, -1 and -2; a PDF is one file whatever its
    // length, so its pages must be counted.
    if (std::string(GetParam().format) == "pdf") {
        EXPECT_EQ(test::pdfPageCount(out() + "/" + GetParam().outputs[0]), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportNameBytesTest,
    testing::Values(NameCase{"gbkPdf", kGbkName, "pdf", {kGbkName + ".pdf"}},
                    NameCase{"gbkPng", kGbkName, "png", {kGbkName + "-1.png", kGbkName + "-2.png"}},
                    NameCase{"latin1Pdf", kLatin1Name, "pdf", {kLatin1Name + ".pdf"}},
                    NameCase{
                        "latin1Png", kLatin1Name, "png", {kLatin1Name + "-1.png", kLatin1Name + "-2.png"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ExportEndingsTest, FailureLinesShowNamesAsUtf8OrEscapedBytes) {
    const std::string broken = job(kGbkName + ".txt", test::statementWithBadAmount());
    const std::string missingLatin1 = dir_.pathOf(kLatin1Name + ".txt");
    // The counterpart to the two escaped names: valid UTF-8 has to come through unchanged.
    const std::string missingUtf8 = dir_.pathOf("王秀兰.txt");
    // The checks below index stderr lines by job order, hence the single worker.
    const test::ProcessResult result =
        runExportIn("C.UTF-8", {"-j", "1", "-o", out(), broken, missingLatin1, missingUtf8});
    EXPECT_EQ(result.exitCode, 1);
    const std::string shownBroken = dir_.pathOf(kGbkShown + ".txt");
    const std::string shownLatin1 = dir_.pathOf(kLatin1Shown + ".txt");
    const std::vector<std::string> lines = test::linesOf(result.err);
    ASSERT_EQ(lines.size(), 4u) << result.err;
    EXPECT_EQ(lines[0], shownBroken + ": line 5: '12x.45' is not a valid floating point value\n");
    EXPECT_EQ(lines[1], shownLatin1 + ": Cannot open file " + shownLatin1 + "\n");
    EXPECT_EQ(lines[2], missingUtf8 + ": Cannot open file " + missingUtf8 + "\n");
    EXPECT_EQ(lines[3].rfind("exported 0, failed 3, ", 0), 0u) << lines[3];
}

// --- No output replaces a job file ----------------------------------------------------------

struct InputCase {
    const char* name;
    const char* format;
    // Makes the job files in `dir` (the output folder is dir/out); returns them.
    std::vector<std::string> (*makeJobs)(const test::ScratchDir& dir);
    // The refusal, with `dir` standing for the scratch folder.
    std::string refusal;
};
void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

std::string statementAt(const test::ScratchDir& dir, const std::string& name) {
    const std::string path = dir.pathOf(name);
    // Creates one missing folder level. The result is ignored because the folder may exist
    // already; if it is really missing, the write that follows has nowhere to go.
    mkdir(path.substr(0, path.find_last_of('/')).c_str(), 0700);
    return dir.write(name, test::sampleJob("statement.txt"));
}

class ExportOutputOverInputTest : public ExportEndingsTest, public testing::WithParamInterface<InputCase> {};

TEST_P(ExportOutputOverInputTest, RefusedBeforeAnyWork) {
    const std::vector<std::string> jobs = GetParam().makeJobs(dir_);
    std::vector<std::string> arguments = {"--format", GetParam().format, "-o", out()};
    arguments.insert(arguments.end(), jobs.begin(), jobs.end());
    // Taken after makeJobs, so it includes the files a case planted in the output folder.
    const std::vector<std::string> before = filesIn(out());
    const test::ProcessResult result = test::runExport(arguments);

    EXPECT_EQ(result.exitCode, 2);
    std::string refusal = GetParam().refusal;
    // Replaces one DIR per pass until none is left, three in each refusal here. The scratch path
    // must not contain DIR itself, or the loop would never end.
    for (std::size_t at; (at = refusal.find("DIR")) != std::string::npos;)
        refusal.replace(at, 3, dir_.path());
    EXPECT_EQ(result.err, "billprint-export: " + refusal + "\n");
    EXPECT_EQ(filesIn(out()), before);  // no scratch folder, nothing replaced
    for (const std::string& jobFile : jobs) EXPECT_EQ(readFile(jobFile), test::sampleJob("statement.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportOutputOverInputTest,
    testing::Values(
        InputCase{
            "pdfAsJobFile", "pdf",
            [](const test::ScratchDir& dir) {
                return std::vector<std::string>{statementAt(dir, "out/job.pdf")};
            },
            "DIR/out/job.pdf, the output of DIR/out/job.pdf, would replace the job file DIR/out/job.pdf"},
        InputCase{"hardLinkAtTheOutput", "pdf",
                  [](const test::ScratchDir& dir) {
                      const std::string jobFile = statementAt(dir, "in/job.txt");
                      mkdir(dir.pathOf("out").c_str(), 0700);
                      // Both names now lead to one inode while their paths differ, so comparing
                      // path strings would not reveal the clash.
                      link(jobFile.c_str(), dir.pathOf("out/job.pdf").c_str());
                      return std::vector<std::string>{jobFile};
                  },
                  "DIR/out/job.pdf, the output of DIR/in/job.txt, would replace the job file DIR/in/job.txt"},
        // A PNG re-export replaces a job's pages and removes those beyond its page count.
        InputCase{
            "pngPageAsJobFile", "png",
            [](const test::ScratchDir& dir) {
                // The statement has only two pages, so page 7 would not be written but removed as
                // a stale page of job.txt. That loses the second job file just the same.
                return std::vector<std::string>{statementAt(dir, "in/job.txt"),
                                                statementAt(dir, "out/job-7.png")};
            },
            "DIR/out/job-7.png, the output of DIR/in/job.txt, would replace the job file DIR/out/job-7.png"}),
    [](const auto& test) { return std::string(test.param.name); });

// --- A PNG re-export replaces the job's pages as a set ---------------------------------------

TEST_F(ExportEndingsTest, PngReExportWithFewerPagesRemovesTheOldPagesBeyond) {
    // Rewrites both job files on each call. The fixed print date makes runs comparable byte for
    // byte, and other.txt shows that a neighbouring job's pages are left alone.
    const auto exportPng = [&](const std::string& bytes, const std::string& into) {
        return test::runExport({"--format", "png", "--dpi", "24", "-o", into, "--print-date", kPrintDate,
                                job("statement.txt", bytes),
                                job("other.txt", test::sampleJob("confirmation.txt"))});
    };
    ASSERT_EQ(exportPng(test::longStatement(40), out()).exitCode, 0);
    const std::vector<std::string> longPages = filesIn(out());
    // Guards the test itself: unless the first run leaves more than two statement pages, there is
    // nothing for the second to remove.
    ASSERT_GE(longPages.size(), 5u);  // other-1.png and at least 4 statement pages

    ASSERT_EQ(exportPng(test::sampleJob("statement.txt"), out()).exitCode, 0);
    EXPECT_EQ(filesIn(out()),
              (std::vector<std::string>{"other-1.png", "statement-1.png", "statement-2.png"}));
    const std::string fresh = dir_.pathOf("fresh");
    ASSERT_EQ(exportPng(test::sampleJob("statement.txt"), fresh).exitCode, 0);
    // Matching names could still hide pages left from the long statement, so the bytes are
    // compared with an export into a new folder.
    for (const char* page : {"/statement-1.png", "/statement-2.png"})
        EXPECT_TRUE(readFile(out() + page) == readFile(fresh + page)) << page;

    // A re-export that fails leaves the pages as they were.
    const test::ProcessResult failed = exportPng(test::statementWithBadAmount(), out());
    // other.txt still exports in this run; one failed job is enough for exit code 1.
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(filesIn(out()),
              (std::vector<std::string>{"other-1.png", "statement-1.png", "statement-2.png"}));
    EXPECT_TRUE(readFile(out() + "/statement-2.png") == readFile(fresh + "/statement-2.png"));
}

}  // namespace
}  // namespace bp
