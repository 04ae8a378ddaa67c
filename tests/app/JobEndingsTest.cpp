// How a BillPrintOrvel job ends, run as the host runs it through a private CUPS server: either
// the whole document reached the printer and the job file is gone, or one line on stderr, exit
// code 1, the job file kept and nothing printed.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <functional>
#include <future>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "PrintedPdf.h"
#include "tests/common/CupsServer.h"
#include "tests/common/ProcessRun.h"
#include "tests/common/ScratchDir.h"
#include "tests/common/TestSupport.h"
#include "tests/common/Xvfb.h"
#include "tests/export/ExportTestSupport.h"

namespace bp::test {
namespace {

// The job's lines, CR LF ended, less the record lines whose record type is "1".
std::string withoutCustomerRecord(const std::string& job) {
    std::string kept;
    std::size_t start = 0;
    for (int index = 0; start < job.size(); ++index) {
        // One past the line feed, so each kept line carries its own break; a last line without one
        // runs to the end of the job.
        std::size_t end = job.find('\n', start);
        end = end == std::string::npos ? job.size() : end + 1;
        const std::string line = job.substr(start, end - start);
        // A record starts with a quote, which puts its type at index 1. The four header lines are
        // kept whatever they hold.
        if (index < 4 || line.size() < 2 || line[1] != '1') kept += line;
        start = end;
    }
    return kept;
}

// The customer record cut to its first `fields` fields (the sample's are all quoted, no commas
// inside).
std::string withCustomerFields(const std::string& job, int fields) {
    // The leading line feed in the pattern ties the match to the start of a line; adding 1 steps
    // over it to the record's opening quote.
    const std::size_t begin = job.find("\n\"1\",") + 1;
    const std::size_t end = job.find('\r', begin);
    std::size_t cut = begin;
    // Each round moves the cut to the comma behind one more field. For "1","a","b" and two fields
    // it goes to offset 3 and then 7, leaving "1","a". The record must have more fields than are
    // asked for. The text from the CR on is put back, so the line keeps its break.
    for (int i = 0; i < fields; ++i) cut = job.find("\",\"", cut) + 1;
    return job.substr(0, cut) + job.substr(end);
}

// Holds the exclusive lock a running job holds on its file, as another BillPrintOrvel would.
class OtherJobHolding {
public:
    // Close-on-exec keeps the descriptor out of the program under test. An inherited copy would
    // share this lock and could keep it alive after the close here.
    explicit OtherJobHolding(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        // Non-blocking, so a file that is already locked shows up as locked() being false instead
        // of stalling the test.
        locked_ = fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) == 0;
    }
    ~OtherJobHolding() {
        // Closing the only descriptor also gives up the lock.
        if (fd_ >= 0) close(fd_);
    }
    // A copy would close the same descriptor twice and release the lock while the other object
    // still counts on it.
    OtherJobHolding(const OtherJobHolding&) = delete;
    OtherJobHolding& operator=(const OtherJobHolding&) = delete;
    bool locked() const { return locked_; }

private:
    int fd_;
    bool locked_ = false;
};

ProcessOptions printingThrough(const CupsServer& cups) {
    ProcessOptions options = withoutDisplay();
    // CUPS takes its default destination from these variables when they are set, so a developer's
    // own printer name could otherwise replace the private server's queue.
    options.unset.insert(options.unset.end(), {"LPDEST", "PRINTER"});
    const QProcessEnvironment env = cups.environment();
    options.set = {{"CUPS_SERVER", cups.address().toStdString()},
                   {"CUPS_SERVERROOT", env.value(QStringLiteral("CUPS_SERVERROOT")).toStdString()}};
    return options;
}

struct EndingCase {
    const char* name;
    std::string job;
    std::vector<std::pair<std::string, std::string>> environment;  // added to the printing one
    bool lockedByAnotherJob = false;
    // The defaults describe a refused job: exit code 1 and the file kept. A printed case has to
    // override both and leave stderrLine empty.
    int exitCode = 1;
    // The one stderr line, with {JOB} for the job file's path; empty after a printed job.
    std::string stderrLine;
    bool jobFileKept = true;
    // Words the printed document must not hold, when it printed.
    std::vector<QString> notPrinted;
};
void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

// The cases are built before any scratch folder exists, so the path can only be filled in while
// the test runs. The 5 is the length of "{JOB}", and only its first occurrence is replaced.
std::string expanded(std::string text, const std::string& job) {
    const std::size_t at = text.find("{JOB}");
    if (at != std::string::npos) text.replace(at, 5, job);
    return text;
}

class JobEndings : public PrivateCupsSuite, public testing::WithParamInterface<EndingCase> {};

TEST_P(JobEndings, WholeDocumentOrOneLineWithTheJobFileKept) {
    const EndingCase& c = GetParam();
    // The call answers with an empty string on success, so a failure shows its text here.
    ASSERT_EQ(cups().addCaptureQueue(QStringLiteral("capture")), QString());
    const ScratchDir dir;
    const std::string job = dir.write("job.txt", c.job);
    ProcessOptions options = printingThrough(cups());
    options.set.insert(options.set.end(), c.environment.begin(), c.environment.end());
    // Declared outside the if, so that the lock is still held while the program runs.
    std::unique_ptr<OtherJobHolding> other;
    if (c.lockedByAnotherJob) {
        other = std::make_unique<OtherJobHolding>(job);
        ASSERT_TRUE(other->locked());
    }

    const ProcessResult result = runProcess(billPrintOrvelProgram(), {job}, options);

    // Tells a crash apart from an orderly exit with a code.
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_EQ(result.err, c.stderrLine.empty() ? "" : expanded(c.stderrLine, job) + "\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(fileExists(job), c.jobFileKept);
    if (c.exitCode != 0) {
        // Checked once the program has ended: a refused job must not have handed even part of a
        // document to the queue.
        EXPECT_TRUE(cups().capturedJobs().isEmpty());
        return;
    }
    // The program can exit before the server has finished with the document, so the captured file
    // is waited for.
    const QString printed = cups().waitForCapturedJob(1);
    ASSERT_FALSE(printed.isEmpty());
    const std::vector<PdfPage> pages = readPdfText(printed);
    ASSERT_FALSE(pages.empty());
    // Field 6 is still within a record cut to seven fields, so its value has to survive the cut.
    EXPECT_TRUE(pages[0].word(QStringLiteral("200122")));  // the postcode, field 6
    for (const PdfPage& page : pages) {
        for (const QString& word : c.notPrinted)
            EXPECT_FALSE(page.word(word)) << word.toStdString() << " printed";
    }
}

// Words that would show up if a label kept its own text when the customer record is too short to
// fill it.
const std::vector<QString> kStatementPlaceholders{QStringLiteral("labID"), QStringLiteral("LabAddress"),
                                                  QStringLiteral("LabName1"), QStringLiteral("LabFundacco1")};
const std::vector<QString> kConfirmationPlaceholders{
    QStringLiteral("LabName"),     QStringLiteral("LabCustName"), QStringLiteral("LabFundacco"),
    QStringLiteral("LabOpenDate"), QStringLiteral("LabID"),       QStringLiteral("labID")};

// Too few customer fields still print, while a job without the record is refused. "xcb" is a real
// platform that fails for want of a display; the invented name fails earlier, when no plugin is
// found. That message ends in a quotation mark, which sorts below '.', so it alone gets no full
// stop.
INSTANTIATE_TEST_SUITE_P(
    Cases, JobEndings,
    testing::Values(EndingCase{"StatementWithoutCustomerRecord",
                               withoutCustomerRecord(sampleJob("statement.txt")),
                               {},
                               false,
                               1,
                               "The job has no customer record.",
                               true,
                               {}},
                    EndingCase{"ConfirmationWithoutCustomerRecord",
                               withoutCustomerRecord(sampleJob("confirmation.txt")),
                               {},
                               false,
                               1,
                               "The job has no customer record.",
                               true,
                               {}},
                    EndingCase{"StatementCustomerOfSevenFields",
                               withCustomerFields(sampleJob("statement.txt"), 7),
                               {},
                               false,
                               0,
                               "",
                               false,
                               kStatementPlaceholders},
                    EndingCase{"ConfirmationCustomerOfSevenFields",
                               withCustomerFields(sampleJob("confirmation.txt"), 7),
                               {},
                               false,
                               0,
                               "",
                               false,
                               kConfirmationPlaceholders},
                    EndingCase{"ConfirmationCustomerOfTwentySevenFields",
                               withCustomerFields(sampleJob("confirmation.txt"), 27),
                               {},
                               false,
                               0,
                               "",
                               false,
                               kConfirmationPlaceholders},
                    EndingCase{"PlatformThatCannotStart",
                               sampleJob("statement.txt"),
                               {{"QT_QPA_PLATFORM", "xcb"}},
                               false,
                               1,
                               "The window platform \"xcb\" cannot start: could not connect to display.",
                               true,
                               {}},
                    EndingCase{
                        "UnknownPlatform",
                        sampleJob("statement.txt"),
                        {{"QT_QPA_PLATFORM", "nosuchplatform"}},
                        false,
                        1,
                        "The window platform \"nosuchplatform\" cannot start: Could not find the Qt platform "
                        "plugin \"nosuchplatform\" in \"\"",
                        true,
                        {}},
                    EndingCase{"JobFileHeldByAnotherJob",
                               sampleJob("statement.txt"),
                               {},
                               true,
                               1,
                               "Cannot open file {JOB}.",
                               true,
                               {}}),
    [](const auto& test) { return std::string(test.param.name); });

// Line 1 of the job asks for the preview.
std::string asPreview(std::string job) {
    job[job.find('\n') + 1] = '1';
    return job;
}

// The preview refuses the job before any page shows; the error box is closed with Escape. In
// Chinese the box keeps its title and the line its words: both are the system's own.
TEST(PreviewEndings, AJobWithoutCustomerRecordIsRefusedAndKept) {
    ASSERT_FALSE(xvfbDisplay().isEmpty()) << xvfbStartError().toStdString();
    struct LocaleCase {
        const char* name;
        const char* lang;  // nullptr: the environment as it is
    };
    for (const LocaleCase& c : {LocaleCase{"as it is", nullptr}, LocaleCase{"zh_CN", "zh_CN.UTF-8"}}) {
        SCOPED_TRACE(c.name);
        const ScratchDir dir;
        const std::string job =
            dir.write("job.txt", asPreview(withoutCustomerRecord(sampleJob("statement.txt"))));
        ProcessOptions options = withoutDisplay();
        options.set = {{"DISPLAY", xvfbDisplay().toStdString()}};
        if (c.lang != nullptr) {
            // These three outrank LANG when messages are looked up, so any of them left in the
            // environment would defeat the language set below.
            options.unset.insert(options.unset.end(), {"LANGUAGE", "LC_ALL", "LC_MESSAGES"});
            options.set.push_back({"LANG", c.lang});
        }

        // Runs in the background, because the program cannot end until the test has closed its
        // error box.
        std::future<ProcessResult> run = startProcess(billPrintOrvelProgram(), {job}, options);
        const QString box = visibleWindow(QStringLiteral("Brisavel"), WindowWait::UpToAMinute);
        EXPECT_FALSE(box.isEmpty()) << "no error box";
        // Escape is repeated until the program is seen to finish, since a key sent before the box
        // takes input could be lost. The checks up to here do not leave the test, so the result is
        // still collected.
        EXPECT_TRUE(pressKeysUntil(box, {QStringLiteral("Escape")}, [&] { return finishesSoon(run); }));
        const ProcessResult result = run.get();

        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "The job has no customer record.\n");
        EXPECT_TRUE(fileExists(job));
    }
}

// The export shares the reports: the same refusal, as its one line for the job.
TEST(ExportEndings, AJobWithoutCustomerRecordFailsAlone) {
    const ScratchDir dir;
    const std::string job = dir.write("job.txt", withoutCustomerRecord(sampleJob("confirmation.txt")));
    const std::string out = dir.pathOf("out");

    const ProcessResult result = runExport({"-o", out, job});

    EXPECT_EQ(result.exitCode, 1);
    // Only the first line of stderr is compared. It starts with the job's path and has no closing
    // full stop, unlike the line of the printing program.
    EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1), job + ": The job has no customer record\n");
    // Hidden names are listed too, so a leftover temporary file would also fail this.
    EXPECT_EQ(filesIn(out), std::vector<std::string>{});
    EXPECT_TRUE(fileExists(job));
}

class ConcurrentJobs : public PrivateCupsSuite {};

// A host that retries too soon: whichever process comes second finds the file held (or
// already gone) and prints nothing.
TEST_F(ConcurrentJobs, TheSameJobFileGivenTwiceIsPrintedOnce) {
    ASSERT_EQ(cups().addCaptureQueue(QStringLiteral("capture")), QString());
    const ScratchDir dir;
    const std::string job = dir.write("job.txt", sampleJob("statement.txt"));
    const ProcessOptions options = printingThrough(cups());
    std::future<ProcessResult> first = startProcess(billPrintOrvelProgram(), {job}, options);
    // Started before the first result is awaited, so that the two processes can overlap.
    std::future<ProcessResult> second = startProcess(billPrintOrvelProgram(), {job}, options);
    const ProcessResult results[] = {first.get(), second.get()};

    // Either process may win, so the successes are counted instead of expecting a fixed one. The
    // loser's line is the same whether it found the file locked or already deleted.
    int printed = 0;
    for (const ProcessResult& result : results) {
        if (result.exitCode == 0) {
            ++printed;
            EXPECT_EQ(result.err, "");
        } else {
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(result.err, "Cannot open file " + job + ".\n");
        }
    }
    EXPECT_EQ(printed, 1);
    EXPECT_FALSE(fileExists(job));
    ASSERT_FALSE(cups().waitForCapturedJob(1).isEmpty());
    // The wait above only shows that one document arrived; the count shows that there was no
    // second.
    EXPECT_EQ(cups().capturedJobs().size(), 1);
}

TEST_F(ConcurrentJobs, TwentyJobsAtOnceAllPrintAndAllGo) {
    constexpr int kJobs = 20;
    ASSERT_EQ(cups().addCaptureQueue(QStringLiteral("capture")), QString());
    const ScratchDir dir;
    const ProcessOptions options = printingThrough(cups());
    std::vector<std::string> jobs;
    jobs.reserve(kJobs);
    // Even numbers get a statement and odd ones a confirmation, ten of each, so both reports run
    // side by side.
    for (int i = 0; i < kJobs; ++i)
        jobs.push_back(dir.write("job" + std::to_string(i) + ".txt",
                                 sampleJob(i % 2 == 0 ? "statement.txt" : "confirmation.txt")));

    std::vector<std::future<ProcessResult>> runs;
    runs.reserve(jobs.size());
    // All twenty are started before any result is awaited; collecting each one here would run them
    // one after another.
    for (const std::string& job : jobs) runs.push_back(startProcess(billPrintOrvelProgram(), {job}, options));
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const ProcessResult result = runs[i].get();
        EXPECT_EQ(result.exitCode, 0) << jobs[i] << ": " << result.err;
        EXPECT_FALSE(fileExists(jobs[i])) << jobs[i];
    }
    // Waiting for the twentieth document comes first, as the server may still be working after the
    // last program has exited. Only then do the two counts show that nothing was doubled or left
    // in the queue.
    EXPECT_FALSE(cups().waitForCapturedJob(kJobs).isEmpty());
    EXPECT_EQ(cups().capturedJobs().size(), kJobs);
    EXPECT_EQ(cups().pendingJobCount(), 0);
}

}  // namespace
}  // namespace bp::test
