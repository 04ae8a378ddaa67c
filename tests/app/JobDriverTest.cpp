// The job driver against a recording test double of the report.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/ErrorReport.h"
#include "app/untBillPrintOrvel.h"
#include "job/CommandLine.h"
#include "reports/BillPrintReport.h"
#include "tests/common/ScratchDir.h"
#include "text/Error.h"
#include "text/LineStore.h"

namespace bp {
namespace {

using test::fileExists;
using test::ScratchDir;

// Selects the one step that throws. InFactory is raised by the factory in runJob, so no report
// exists then; the others come from the report itself, after it has logged the call.
enum class Failure { None, InFactory, InPrint, InPreview, NonSystemError };

// Records every call, and at its release whether the borrowed line store was already gone.
class RecordingReport : public JobReport {
public:
    // Both references borrow locals of runJob, so the report must not outlive them. The form
    // pointer is still null when the factory is built, and it has to be set before setLineStore or
    // the destructor follows it.
    RecordingReport(std::vector<std::string>& log, const TfrmBillPrintOrvel*& form, Failure failure)
        : log_(log), form_(form), failure_(failure) {}
    ~RecordingReport() override {
        // The expected logs hold the plain "release", so the driver has to drop its line store
        // before the report. A report must therefore not read its borrowed lines while it is being
        // destroyed.
        log_.push_back(form_->MemoContent ? "release (line store alive)" : "release");
    }

    void setFieldSeparator(char separator) override {
        log_.push_back("separator " + std::string(1, separator));
    }
    void setQuoteChar(char quote) override { log_.push_back("quote " + std::string(1, quote)); }
    void setPeriodStart(std::string periodStart) override {
        log_.push_back("periodStart [" + periodStart + "]");
    }
    void setCutoffDate(std::string cutoffDate) override { log_.push_back("cutoffDate [" + cutoffDate + "]"); }
    void setLineStore(const LineStore* lines) override {
        // Comparing addresses shows that the report is given the form's own store and not a copy
        // of it.
        log_.push_back(lines == form_->MemoContent.get() ? "lineStore MemoContent" : "lineStore other");
    }
    void setFirstRecordIndex(int index) override { log_.push_back("first " + std::to_string(index)); }
    void setLastRecordIndex(int index) override { log_.push_back("last " + std::to_string(index)); }

    void Print() override {
        log_.push_back("Print");
        if (failure_ == Failure::InPrint) throw Error("Printer is offline");
        // Throws a standard exception instead of Error, to show that the driver's handling is not
        // limited to its own error type.
        if (failure_ == Failure::NonSystemError) throw std::runtime_error("out of paper");
    }
    void Preview() override {
        log_.push_back("Preview");
        if (failure_ == Failure::InPreview) throw Error("Preview needs a display.");
    }

private:
    std::vector<std::string>& log_;
    const TfrmBillPrintOrvel*& form_;
    Failure failure_;
};

struct JobRun {
    // Stays -1 unless jobEnded delivers a code.
    int exitCode = -1;
    std::vector<std::string> log;
    std::string stderrText;
};

// Runs one job on a fresh form, through its timer and the event loop, as the program does.
JobRun runJob(const std::vector<std::string>& arguments, Failure failure = Failure::None) {
    JobRun run;
    const TfrmBillPrintOrvel* formSeen = nullptr;
    // Runs only when the driver asks for a report, which is inside loop.exec(), so formSeen is set
    // by then although the lambda is built before the form.
    ReportFactory factory = [&](std::string_view className, WrappingTextBox&) -> std::unique_ptr<JobReport> {
        run.log.push_back("create " + std::string(className));
        if (failure == Failure::InFactory) throw Error("Template not found");
        return std::make_unique<RecordingReport>(run.log, formSeen, failure);
    };
    // Constructing the form must not run the job yet: formSeen is still null and nobody is
    // connected to jobEnded. The form's timer starts the work once the loop runs.
    TfrmBillPrintOrvel form(parseJobArguments(arguments), factory);
    formSeen = &form;
    QEventLoop loop;
    // The exit code is stored before the loop is told to quit, as runJob reads it right after
    // exec() returns.
    QObject::connect(&form, &TfrmBillPrintOrvel::jobEnded, &loop, [&](int exitCode) {
        run.exitCode = exitCode;
        loop.quit();
    });
    testing::internal::CaptureStderr();
    // Blocks until jobEnded arrives, so a driver that never emits it hangs the test instead of
    // failing it.
    loop.exec();
    run.stderrText = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(form.isVisible());
    return run;
}

TEST(JobDriverTest, HandsTheReportItsInputsInOrderThenPrints) {
    const ScratchDir dir;
    // Eight lines: a statement ("1"), printed ("0"), two period lines and four records, which
    // gives the range 4 to 7. The blanks and the tab around the dates must reach the report
    // untouched.
    const std::string job = dir.write(
        "job.txt", "1\r\n0\r\n 20090201 \r\n20090228\t\r\n'1';'x'\r\n'2';'y'\r\n'3';'z'\r\n'2';'w'\r\n");
    // The separator and the quote each stand at the end of their argument, behind fifteen and
    // fourteen zeros, so reading the first character would give '0' for both.
    const JobRun run = runJob({job, std::string(15, '0') + ";", std::string(14, '0') + "'"});

    const std::vector<std::string> expected = {"create TfrmBillPrintJJJYDZD",
                                               "separator ;",
                                               "quote '",
                                               "periodStart [ 20090201 ]",
                                               "cutoffDate [20090228\t]",
                                               "lineStore MemoContent",
                                               "first 4",
                                               "last 7",
                                               "Print",
                                               "release"};
    // Comparing the whole vector pins the order of the calls and rules out extra ones.
    EXPECT_EQ(run.log, expected);
    EXPECT_EQ(run.exitCode, kExitCompleted);
    EXPECT_EQ(run.stderrText, "");
    EXPECT_FALSE(fileExists(job));
}

struct HeaderCase {
    const char* name;
    std::string header;  // lines 0 and 1 with their breaks
    std::string_view reportClass;
    const char* output;
};
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class JobHeaderChoiceTest : public testing::TestWithParam<HeaderCase> {};

TEST_P(JobHeaderChoiceTest, ChoosesReportAndOutput) {
    const ScratchDir dir;
    const JobRun run = runJob({dir.write("job.txt", GetParam().header + "20090201\r\n20090228\r\n")});
    // Entry 0 is the creation, entries 1 to 7 are the seven inputs and entry 8 is the output call.
    // Stopping here keeps log[8] within bounds when a job ended early.
    ASSERT_GE(run.log.size(), 9u);
    EXPECT_EQ(run.log.front(), "create " + std::string(GetParam().reportClass));
    EXPECT_EQ(run.log[8], GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JobHeaderChoiceTest,
    testing::Values(HeaderCase{"statementPrint", "1\r\n0\r\n", kStatementClass, "Print"},
                    HeaderCase{"statementPreview", "1\r\n1\r\n", kStatementClass, "Preview"},
                    HeaderCase{"blanksAroundOne", " \t1 \r\n\x01 1 \r\n", kStatementClass, "Preview"},
                    HeaderCase{"confirmationPrint", "0\r\n0\r\n", kConfirmationClass, "Print"},
                    HeaderCase{"leadingZero", "01\r\n01\r\n", kConfirmationClass, "Print"},
                    HeaderCase{"decimal", "1.0\r\n1.0\r\n", kConfirmationClass, "Print"},
                    HeaderCase{"oneThenText", "1 x\r\n1 x\r\n", kConfirmationClass, "Print"},
                    HeaderCase{"emptyLines", "\r\n\r\n", kConfirmationClass, "Print"},
                    HeaderCase{"byteOrderMark",
                               "\xef\xbb\xbf"
                               "1\r\n1\r\n",
                               kConfirmationClass, "Preview"},
                    HeaderCase{"wideDigitOne", "\xa3\xb1\r\n\xa3\xb1\r\n", kConfirmationClass, "Print"}),
    [](const auto& test) { return std::string(test.param.name); });

// Without any lines the header reads as empty, which means a confirmation that is printed. The
// first index stays at 4 and the last is 0 - 1 = -1, so the range holds no record. The separator
// and the quote show their defaults, as only the path is given.
TEST(JobDriverTest, EmptyFilePrintsAConfirmationWithAnEmptyRange) {
    const ScratchDir dir;
    const JobRun run = runJob({dir.write("job.txt", "")});
    const std::vector<std::string> expected = {
        "create TfrmBillPrintJJZHQRS", "separator ,", "quote \"", "periodStart []", "cutoffDate []",
        "lineStore MemoContent",       "first 4",     "last -1",  "Print",          "release"};
    EXPECT_EQ(run.log, expected);
    EXPECT_EQ(run.exitCode, kExitCompleted);
}

struct LastRecordCase {
    const char* name;
    std::string bytes;
    const char* expectedLast;
};
void PrintTo(const LastRecordCase& c, std::ostream* os) { *os << c.name; }

class LastRecordIndexTest : public testing::TestWithParam<LastRecordCase> {};

TEST_P(LastRecordIndexTest, IsTheLineCountMinusOne) {
    const ScratchDir dir;
    const JobRun run = runJob({dir.write("job.txt", GetParam().bytes)});
    ASSERT_GE(run.log.size(), 8u);
    // Entry 7 is the last of the seven inputs, just before the output call.
    EXPECT_EQ(run.log[7], GetParam().expectedLast);
}

// Four header lines and six records, indices 4 to 9, with no break after the last one. The
// caller's lastBreak decides how the text ends.
std::string tenLines(std::string_view lastBreak) {
    std::string text = "1\r\n0\r\n20090201\r\n20090228";
    for (int i = 4; i < 10; ++i) text += "\r\n'2','" + std::to_string(i) + "'";
    return text + std::string(lastBreak);
}

INSTANTIATE_TEST_SUITE_P(Cases, LastRecordIndexTest,
                         testing::Values(LastRecordCase{"tenLinesNoFinalBreak", tenLines(""), "last 9"},
                                         LastRecordCase{"tenLinesFinalBreak", tenLines("\r\n"), "last 9"},
                                         LastRecordCase{"finalEmptyLine", tenLines("\r\n\r\n"), "last 10"},
                                         LastRecordCase{"headerOnly", "1\r\n0\r\n20090201\r\n20090228\r\n",
                                                        "last 3"}),
                         [](const auto& test) { return std::string(test.param.name); });

struct FailureCase {
    const char* name;
    std::string header;
    Failure failure;
    std::vector<std::string> expectedLog;
    std::string expectedStderr;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class JobFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(JobFailureTest, ReportsCleansUpAndKeepsTheJobFile) {
    const ScratchDir dir;
    const std::string job = dir.write("job.txt", GetParam().header + "20090201\r\n20090228\r\n");
    // Each failure must still end through jobEnded, or runJob would not return.
    const JobRun run = runJob({job}, GetParam().failure);

    EXPECT_EQ(run.exitCode, kExitFailed);
    EXPECT_EQ(run.stderrText, GetParam().expectedStderr);
    EXPECT_TRUE(fileExists(job));
    // "release" closes the log even when the output threw, so the report is destroyed on the
    // failure path too.
    EXPECT_EQ(run.log, GetParam().expectedLog);
}

// What the setters log for a job of four header lines with default arguments: the last index 4 - 1
// = 3 lies below the first, 4.
const std::vector<std::string> kInputs = {
    "separator ,", "quote \"", "periodStart [20090201]", "cutoffDate [20090228]", "lineStore MemoContent",
    "first 4",     "last 3"};

std::vector<std::string> logOf(std::string_view create, std::string_view output) {
    std::vector<std::string> log = {std::string(create)};
    log.insert(log.end(), kInputs.begin(), kInputs.end());
    log.push_back(std::string(output));
    log.push_back("release");
    return log;
}

// The stop is added by the last byte, so "Printer is offline" gains one and "Preview needs a
// display." keeps its own. When the factory throws, the log ends at the creation, as there is no
// report to fill or release.
INSTANTIATE_TEST_SUITE_P(
    Cases, JobFailureTest,
    testing::Values(FailureCase{"printFails", "0\r\n0\r\n", Failure::InPrint,
                                logOf("create TfrmBillPrintJJZHQRS", "Print"), "Printer is offline.\n"},
                    FailureCase{"previewFails", "1\r\n1\r\n", Failure::InPreview,
                                logOf("create TfrmBillPrintJJJYDZD", "Preview"),
                                "Preview needs a display.\n"},
                    FailureCase{"reportCannotBeCreated",
                                "1\r\n0\r\n",
                                Failure::InFactory,
                                {"create TfrmBillPrintJJJYDZD"},
                                "Template not found.\n"},
                    FailureCase{"otherExceptionType", "0\r\n0\r\n", Failure::NonSystemError,
                                logOf("create TfrmBillPrintJJZHQRS", "Print"), "out of paper.\n"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(JobDriverTest, MissingJobFileCreatesNoReport) {
    const ScratchDir dir;
    const std::string job = dir.pathOf("missing.txt");
    const JobRun run = runJob({job});
    // The file is loaded before the factory is called, so a failed load leaves no trace in the
    // log.
    EXPECT_TRUE(run.log.empty());
    EXPECT_EQ(run.exitCode, kExitFailed);
    EXPECT_EQ(run.stderrText, "Cannot open file " + job + ".\n");
}

// Loading strips blanks around argument 1; deleting takes it exactly as given.
TEST(JobDriverTest, BlankAroundThePathLoadsTheFileButDeletesOnlyTheExactName) {
    const ScratchDir dir;
    const std::string job = dir.write("job.txt", "1\r\n0\r\n");
    // The blank is stripped for loading, so job.txt is read. Deleting uses " " plus the path,
    // which names no such file, and the job still counts as completed.
    const JobRun leading = runJob({" " + job});
    EXPECT_EQ(leading.exitCode, kExitCompleted);
    EXPECT_EQ(leading.log.front(), "create TfrmBillPrintJJJYDZD");
    EXPECT_TRUE(fileExists(job));

    // A second file whose name really ends in a blank. Its text "other" would select a
    // confirmation, so the statement logged below proves that job.txt was loaded, while the
    // deletion hits this one.
    const std::string withBlank = dir.write("job.txt ", "other");
    const JobRun trailing = runJob({job + " "});
    EXPECT_EQ(trailing.exitCode, kExitCompleted);
    EXPECT_EQ(trailing.log.front(), "create TfrmBillPrintJJJYDZD");
    EXPECT_TRUE(fileExists(job));
    EXPECT_FALSE(fileExists(withBlank));
}

}  // namespace
}  // namespace bp
