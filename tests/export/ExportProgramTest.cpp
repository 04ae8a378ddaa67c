// billprint-export run as an operator runs it: options, failures, outputs, workers.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "export/ExportPlan.h"
#include "tests/common/Sanitizers.h"
#include "tests/common/ScratchDir.h"
#include "tests/common/TestSupport.h"
#include "tests/export/BatchProcesses.h"
#include "tests/export/ExportTestSupport.h"

namespace bp {
namespace {

using exporter::fileStem;
using test::childrenOf;
using test::fileExists;
using test::filesIn;
using test::linesOf;
using test::readFile;
using test::readProcFile;
using test::runExport;
using test::RunningExport;
using test::waitFor;

constexpr const char* kPrintDate = "20090305";
const std::regex kSummary("exported \\d+, failed \\d+, [0-9.]+ s, [0-9.]+ documents/s\n");

// The documents in a folder: what is not hidden (the batch's scratch folders are).
std::vector<std::string> documentsIn(const std::string& dir) {
    std::vector<std::string> names = fileExists(dir) ? filesIn(dir) : std::vector<std::string>{};
    std::erase_if(names, [](const std::string& name) { return name.front() == '.'; });
    return names;
}

// Ctrl-C as a terminal sends it, to a two-worker batch and its workers at once, as soon as the
// first document is in `out`; false when that never happened.
bool interruptOnceADocumentIsIn(const RunningExport& running, const std::string& out) {
    pid_t batch = 0;
    const bool ready = waitFor([&] {
        batch = running.batch();
        return batch != 0 && childrenOf(batch).size() == 2 && !documentsIn(out).empty();
    });
    if (!ready) return false;
    for (pid_t worker : childrenOf(batch)) kill(worker, SIGINT);
    kill(batch, SIGINT);
    return true;
}

class ExportProgramTest : public test::ExportJobsTest {};

struct BadOptionsCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string firstLine;
};
void PrintTo(const BadOptionsCase& c, std::ostream* os) { *os << c.name; }

class ExportBadOptionsTest : public ExportProgramTest, public testing::WithParamInterface<BadOptionsCase> {};

TEST_P(ExportBadOptionsTest, ExitTwoBeforeAnyWork) {
    std::vector<std::string> arguments = {"-o", out()};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const test::ProcessResult result = runExport(arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(linesOf(result.err).at(0), "billprint-export: " + GetParam().firstLine + "\n");
    EXPECT_FALSE(fileExists(out()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportBadOptionsTest,
    testing::Values(
        BadOptionsCase{"noJobFile", {}, "no job file given"},
        BadOptionsCase{"unknownOption", {"--colour", "x.txt"}, "unknown option --colour"},
        BadOptionsCase{"badWorkers", {"-j", "0", "x.txt"}, "-j takes a number of workers from 1 to 256"},
        BadOptionsCase{
            "badPrintDate", {"--print-date", "20090230", "x.txt"}, "--print-date takes a date as yyyymmdd"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ExportProgramTest, TwoJobsForOneOutputAreRefusedBeforeAnyWork) {
    const std::string first = statement();
    const std::string second = job("statement.job", test::sampleJob("confirmation.txt"));
    const test::ProcessResult result = runExport({"-o", out(), first, second});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "billprint-export: " + second + " and " + first + " would both write " + out() +
                              "/statement.pdf\n");
    EXPECT_FALSE(fileExists(out()));
}

TEST_F(ExportProgramTest, BrokenJobsAreReportedWhileTheOthersAreExported) {
    const std::string good1 = statement();
    const std::string broken = job("broken.txt", test::statementWithBadAmount());
    const std::string missing = dir_.pathOf("missing.txt");
    const std::string good2 = confirmation();
    const test::ProcessResult result =
        runExport({"-j", "2", "-o", out(), "--print-date", kPrintDate, good1, broken, missing, good2});

    EXPECT_EQ(result.exitCode, 1);
    const std::vector<std::string> lines = linesOf(result.err);
    ASSERT_EQ(lines.size(), 3u) << result.err;  // no progress bar: stderr is no terminal
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), missing + ": Cannot open file " + missing + "\n") !=
                lines.end())
        << result.err;
    EXPECT_TRUE(std::find(lines.begin(), lines.end(),
                          broken + ": line 5: '12x.45' is not a valid floating point value\n") != lines.end())
        << result.err;
    EXPECT_TRUE(std::regex_match(lines[2], kSummary)) << lines[2];
    EXPECT_EQ(lines[2].rfind("exported 2, failed 2, ", 0), 0u) << lines[2];

    // Only whole documents, no scratch or half-written file; the job files are all still there.
    EXPECT_EQ(filesIn(out()), (std::vector<std::string>{"confirmation.pdf", "statement.pdf"}));
    EXPECT_EQ(test::pdfPageCount(out() + "/statement.pdf"), 2);
    EXPECT_EQ(test::pdfPageCount(out() + "/confirmation.pdf"), 1);
    for (const std::string& path : {good1, broken, good2}) EXPECT_TRUE(fileExists(path)) << path;
}

TEST_F(ExportProgramTest, SameJobAndPrintDateGiveTheSameBytes) {
    const std::vector<std::string> jobs = {statement(), confirmation()};
    const std::string again = dir_.pathOf("again");
    for (bool pdfA : {false, true}) {
        std::vector<std::string> first = {"-j", "2", "-o", out(), "--print-date", kPrintDate};
        // The other run: one worker, the jobs the other way round, another job before them.
        std::vector<std::string> second = {"-j",
                                           "1",
                                           "-o",
                                           again,
                                           "--print-date",
                                           kPrintDate,
                                           job("other.txt", test::sampleJob("statement.txt")),
                                           jobs[1],
                                           jobs[0]};
        if (pdfA) {
            first.push_back("--pdfa");
            second.push_back("--pdfa");
        }
        first.insert(first.end(), jobs.begin(), jobs.end());
        ASSERT_EQ(runExport(first).exitCode, 0);
        ASSERT_EQ(runExport(second).exitCode, 0);
        for (const char* name : {"/statement.pdf", "/confirmation.pdf"}) {
            const std::string bytes = readFile(out() + name);
            EXPECT_GT(bytes.size(), 1000u);
            EXPECT_TRUE(bytes == readFile(again + name)) << name << (pdfA ? " PDF/A" : "");
        }
    }
    EXPECT_NE(test::pdfText(out() + "/statement.pdf").find("2009年3月5日"), std::string::npos);
}

TEST_F(ExportProgramTest, AWindowPlatformOfTheCallersIsNotUsed) {
    test::ProcessOptions options = test::withoutDisplay();
    options.set.push_back({"QT_QPA_PLATFORM", "xcb"});  // no display: xcb cannot start
    const test::ProcessResult result =
        test::runProcess(test::exportProgram(), {"-o", out(), statement()}, options);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(filesIn(out()), (std::vector<std::string>{"statement.pdf"}));
}

TEST_F(ExportProgramTest, PdfAIsMarkedWithItsPart) {
    const std::pair<const char*, const char*> cases[] = {
        {"--pdfa", "2"}, {"--pdfa=2b", "2"}, {"--pdfa=1b", "1"}};
    for (const auto& [option, part] : cases) {
        ASSERT_EQ(runExport({option, "-o", out(), confirmation()}).exitCode, 0) << option;
        const std::string metadata = test::pdfMetadata(out() + "/confirmation.pdf");
        EXPECT_NE(metadata.find(std::string("pdfaid:part=\"") + part + "\""), std::string::npos)
            << option << metadata;
        EXPECT_NE(metadata.find("pdfaid:conformance=\"B\""), std::string::npos) << option << metadata;
    }
}

// Width and height from a PNG's header.
std::pair<int, int> pngSize(const std::string& bytes) {
    const auto word = [&](std::size_t at) {
        return static_cast<int>(static_cast<unsigned char>(bytes.at(at)) << 24 |
                                static_cast<unsigned char>(bytes.at(at + 1)) << 16 |
                                static_cast<unsigned char>(bytes.at(at + 2)) << 8 |
                                static_cast<unsigned char>(bytes.at(at + 3)));
    };
    return {word(16), word(20)};
}

TEST_F(ExportProgramTest, PngWritesOnePicturePerPage) {
    const test::ProcessResult result =
        runExport({"--format", "png", "--dpi", "48", "-o", out(), statement(), confirmation()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(filesIn(out()),
              (std::vector<std::string>{"confirmation-1.png", "statement-1.png", "statement-2.png"}));
    // A4 at half the template's 96 dpi.
    EXPECT_EQ(pngSize(readFile(out() + "/statement-2.png")), std::make_pair(397, 562));
}

TEST_F(ExportProgramTest, HelpAndVersion) {
    const test::ProcessResult help = runExport({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage: billprint-export [options] JOBFILE...", 0), 0u) << help.out;
    const test::ProcessResult version = runExport({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("billprint-export ", 0), 0u);
}

// --- Workers that die, and batches that are interrupted ------------------------------------

std::vector<std::string> longJobs(const test::ScratchDir& dir, int count) {
    // Long enough to be caught in the middle: each job takes longer than a group waits before its
    // documents go into place, so documents are in while both workers still have jobs to do.
    // Under AddressSanitizer a job takes many times as long, and fewer copies keep the first
    // documents well inside the test's wait.
    constexpr int kTransactionCopies = test::kUnderAddressSanitizer ? 120 : 600;
    const std::string text = test::longStatement(kTransactionCopies);
    std::vector<std::string> jobs;
    jobs.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) jobs.push_back(dir.write("long" + std::to_string(i) + ".txt", text));
    return jobs;
}

TEST_F(ExportProgramTest, AWorkerThatDiesFailsOnlyItsJob) {
    const std::vector<std::string> jobs = longJobs(dir_, 8);
    const std::string manifest = dir_.pathOf("manifest.jsonl");
    std::vector<std::string> arguments = {"-j", "2", "-o", out(), "--manifest", manifest};
    arguments.insert(arguments.end(), jobs.begin(), jobs.end());
    RunningExport running(arguments);
    pid_t worker = 0;
    ASSERT_TRUE(waitFor([&] {
        const pid_t batch = running.batch();
        const std::vector<pid_t> workers = batch ? childrenOf(batch) : std::vector<pid_t>{};
        if (workers.size() == 2 && !documentsIn(out()).empty()) worker = workers[0];
        return worker != 0;
    }));
    kill(worker, SIGKILL);
    const test::ProcessResult& result = running.finish();

    EXPECT_EQ(result.exitCode, 1);
    const std::vector<std::string> lines = linesOf(result.err);
    ASSERT_EQ(lines.size(), 2u) << result.err;
    EXPECT_TRUE(std::regex_match(
        lines[0], std::regex(".*/long\\d\\.txt: the worker process was killed by signal 9 \\(Killed\\)\n")))
        << lines[0];
    EXPECT_EQ(lines[1].rfind("exported 7, failed 1, ", 0), 0u) << lines[1];
    // No scratch folder and no part of the lost job. Its document may be there, whole, when the
    // worker died between finishing it and saying so.
    const std::vector<std::string> files = filesIn(out());
    EXPECT_TRUE(files.size() == 7u || files.size() == 8u) << files.size();
    for (const std::string& file : files) EXPECT_GT(test::pdfPageCount(out() + "/" + file), 50) << file;
    // The lost job has its manifest line all the same, written by the batch.
    const std::string lost = lines[0].substr(0, lines[0].find(": "));
    const std::string manifestText = readFile(manifest);
    EXPECT_NE(manifestText.find("{\"job\":\"" + lost +
                                "\",\"ok\":false,\"error\":\"the worker process was killed by signal 9"),
              std::string::npos)
        << manifestText;
}

// The job files scripts/not-exported.sh finds in a batch's stderr, in its order.
std::vector<std::string> notExportedIn(const test::ScratchDir& dir, const std::string& log) {
    const std::string logFile = dir.write("export.log", log);
    const test::ProcessResult listed =
        test::runProcess("/bin/bash", {test::sourcePath("scripts/not-exported.sh"), logFile});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    std::vector<std::string> jobs;
    for (std::size_t start = 0; start < listed.out.size();) {
        const std::size_t end = listed.out.find('\0', start);
        if (end == std::string::npos) break;
        jobs.push_back(listed.out.substr(start, end - start));
        start = end + 1;
    }
    return jobs;
}

// Ctrl-C as a terminal sends it: to the batch and its workers at once, here as soon as the
// first document is in place.
TEST_F(ExportProgramTest, CtrlCLeavesWholeDocumentsAndTheRestNotDone) {
    const std::vector<std::string> jobs = longJobs(dir_, 8);
    std::vector<std::string> arguments = {"-j", "2", "-o", out(), "--print-date", kPrintDate};
    arguments.insert(arguments.end(), jobs.begin(), jobs.end());
    RunningExport running(arguments);
    ASSERT_TRUE(interruptOnceADocumentIsIn(running, out()));
    const test::ProcessResult& result = running.finish();

    EXPECT_EQ(result.exitCode, 128 + SIGINT);
    const std::vector<std::string> lines = linesOf(result.err);
    ASSERT_FALSE(lines.empty());
    std::smatch summary;
    ASSERT_TRUE(std::regex_match(lines.back(), summary,
                                 std::regex("interrupted: exported (\\d+), failed 0, not done (\\d+)\n")))
        << result.err;
    const std::size_t exported = std::stoul(summary[1]);
    const std::size_t notDone = std::stoul(summary[2]);
    EXPECT_EQ(exported + notDone, jobs.size());
    EXPECT_GE(notDone, 1u);
    // Every other line is a job's: "JOBFILE: not done", for exactly the jobs without a document.
    ASSERT_EQ(lines.size(), notDone + 1) << result.err;
    std::vector<std::string> left;
    for (const std::string& job : jobs) {
        const bool present = fileExists(out() + "/" + fileStem(job) + ".pdf");
        if (!present)
            left.push_back(job);
        else
            EXPECT_GT(test::pdfPageCount(out() + "/" + fileStem(job) + ".pdf"), 50) << job;
        const bool listed = std::find(lines.begin(), lines.end(), job + ": not done\n") != lines.end();
        EXPECT_NE(present, listed) << job;
    }
    EXPECT_EQ(documentsIn(out()).size(), exported);
    EXPECT_EQ(filesIn(out()).size(), exported);  // no scratch folder left

    // The documented rerun: the listed jobs, and nothing of the summary, make the batch whole.
    const std::vector<std::string> rerun = notExportedIn(dir_, result.err);
    EXPECT_EQ(rerun, left);
    std::vector<std::string> again = {"-j", "2", "-o", out(), "--print-date", kPrintDate};
    again.insert(again.end(), rerun.begin(), rerun.end());
    const test::ProcessResult second = runExport(again);
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(documentsIn(out()).size(), jobs.size());
}

TEST_F(ExportProgramTest, RerunListHasFailedJobsOnceAndRefusesAnUnfinishedLog) {
    const std::string broken = job("broken.txt", test::statementWithBadAmount());
    const std::string missing = dir_.pathOf("caf\xe9: 1.txt");
    const test::ProcessResult result = runExport({"-o", out(), statement(), broken, missing});
    ASSERT_EQ(result.exitCode, 1);
    std::vector<std::string> listed = notExportedIn(dir_, result.err);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{broken, missing}));

    // A run that never wrote its summary never listed what it left.
    const std::string cutShort = dir_.write("cut.log", broken + ": line 5: x\n");
    const test::ProcessResult refused =
        test::runProcess("/bin/bash", {test::sourcePath("scripts/not-exported.sh"), cutShort});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, "");

    // A batch system's note after the summary of a cancelled task names no job.
    const std::string cancelled =
        dir_.write("cancelled.log", broken +
                                        ": not done\ninterrupted: exported 0, failed 0, not done 1\n"
                                        "slurmstepd: error: *** JOB 7 ON node CANCELLED ***\n");
    const test::ProcessResult noted =
        test::runProcess("/bin/bash", {test::sourcePath("scripts/not-exported.sh"), cancelled});
    EXPECT_EQ(noted.exitCode, 0) << noted.err;
    EXPECT_EQ(noted.out, broken + std::string(1, '\0'));
}

// An interrupted run's manifest says so in its last line, with the counts of the summary:
// the mail system never takes a part for the whole.
TEST_F(ExportProgramTest, CtrlCEndsTheManifestWithAnInterruptedSummary) {
    const std::vector<std::string> jobs = longJobs(dir_, 6);
    const std::string manifest = dir_.pathOf("manifest.jsonl");
    std::vector<std::string> arguments = {"-j",           "2",        "-o",         out(),
                                          "--print-date", kPrintDate, "--manifest", manifest};
    arguments.insert(arguments.end(), jobs.begin(), jobs.end());
    RunningExport running(arguments);
    ASSERT_TRUE(interruptOnceADocumentIsIn(running, out()));
    const test::ProcessResult& result = running.finish();
    ASSERT_EQ(result.exitCode, 128 + SIGINT);

    std::smatch counts;
    ASSERT_TRUE(std::regex_search(result.err, counts,
                                  std::regex("interrupted: exported (\\d+), failed 0, not done (\\d+)\n")));
    const std::vector<std::string> lines = linesOf(test::readFile(manifest));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "{\"summary\":true,\"exported\":" + counts[1].str() +
                                ",\"failed\":0,\"not_done\":" + counts[2].str() +
                                ",\"interrupted\":true,\"print_date\":\"" + kPrintDate +
                                "\",\"options\":{\"format\":\"pdf\",\"pdfa\":\"none\",\"encrypt\":false,"
                                "\"signed\":false,\"seal\":false,\"output_dir\":\"" +
                                out() + "\"}}\n");
    EXPECT_EQ(lines.size(), std::stoul(counts[1]) + 1) << test::readFile(manifest);
}

}  // namespace
}  // namespace bp
