// BillPrintOrvel prints as the host starts it, on a machine without a display, through a
// private CUPS server: our PDF reaches the queue, titled with the document and the customer,
// and the job file goes once the job was printed (or there is no printer); a printer error is
// reported and the job file stays.
#include <gtest/gtest.h>

#include <ostream>

#include <QFile>
#include <functional>
#include <string>

#include "PrintedPdf.h"
#include "tests/common/CupsServer.h"
#include "tests/common/ProcessRun.h"
#include "tests/common/ScratchDir.h"
#include "tests/common/TestSupport.h"

namespace bp::test {
namespace {

constexpr double kToleranceInPoints = 3.0;
// Both reports print the postcode of the address block here, in template pixels.
constexpr double kPostcodeLeft = 95, kPostcodeTop = 160;

std::string sampleJob(const char* name) {
    QFile file(QString::fromStdString(sourcePath(std::string("samples/") + name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

ProcessOptions printingThrough(const QString& cupsAddress, const CupsServer& cups) {
    ProcessOptions options = withoutDisplay();
    options.unset.insert(options.unset.end(), {"LPDEST", "PRINTER"});
    const QProcessEnvironment env = cups.environment();
    options.set = {{"CUPS_SERVER", cupsAddress.toStdString()},
                   {"CUPS_SERVERROOT", env.value(QStringLiteral("CUPS_SERVERROOT")).toStdString()}};
    return options;
}

class PrintProgram : public PrivateCupsSuite {
protected:
    ProcessResult print(const std::string& job, const QString& address = {}) {
        return runProcess(billPrintOrvelProgram(), {job},
                          printingThrough(address.isEmpty() ? cups().address() : address, cups()));
    }
};

struct SampleCase {
    const char* name;
    const char* jobFile;
    const char* title;  // UTF-8
};

void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.name; }

class PrintProgramSamples : public PrintProgram, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(PrintProgramSamples, PrintsOnTheDefaultQueueThenDeletesTheJobFile) {
    ASSERT_EQ(cups().addCaptureQueue(QStringLiteral("capture")), QString());
    const ScratchDir dir;
    const std::string job = dir.write("job.txt", sampleJob(GetParam().jobFile));

    const ProcessResult result = print(job);

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_FALSE(fileExists(job));
    const QString printed = cups().waitForCapturedJob(1);
    ASSERT_FALSE(printed.isEmpty());
    EXPECT_EQ(whyNotOurSoundPdf(printed), "");
    // What an operator reads in lpstat to tell the jobs apart.
    EXPECT_EQ(cups().capturedTitle(printed), QString::fromUtf8(GetParam().title) + QStringLiteral(" 王秀兰"));
    const std::vector<PdfPage> pages = readPdfText(printed);
    ASSERT_FALSE(pages.empty());
    EXPECT_TRUE(pages[0].word(QString::fromUtf8(GetParam().title)));
    EXPECT_TRUE(pages[0].word(QStringLiteral("王秀兰")));
    const std::optional<PdfWord> postcode = pages[0].word(QStringLiteral("200122"));
    ASSERT_TRUE(postcode);
    EXPECT_NEAR(postcode->box.left(), pointsOf(kPostcodeLeft), kToleranceInPoints);
    EXPECT_NEAR(postcode->box.top(), pointsOf(kPostcodeTop), kToleranceInPoints);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintProgramSamples,
                         ::testing::Values(SampleCase{"Statement", "statement.txt", "开放式基金交易对账单"},
                                           SampleCase{"Confirmation", "confirmation.txt",
                                                      "开放式基金账户确认书"}),
                         [](const auto& test) { return std::string(test.param.name); });

// A stopped cupsd still takes the connection; the lookup then gets no answer, which libcups
// reports like a server without a default destination.
TEST_F(PrintProgram, AFrozenServerFailsTheJobAndKeepsTheFile) {
    ASSERT_EQ(cups().addCaptureQueue(QStringLiteral("capture")), QString());
    const ScratchDir dir;
    const std::string job = dir.write("job.txt", sampleJob("statement.txt"));

    cups().freeze();
    const ProcessResult result = print(job);
    cups().resume();

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "The print server \"" + cups().address().toStdString() + "\" does not answer.\n");
    EXPECT_TRUE(fileExists(job));
    EXPECT_TRUE(cups().capturedJobs().isEmpty());
}

TEST_F(PrintProgram, WithoutAPrinterCompletesTheJob) {
    const ScratchDir dir;
    const std::string job = dir.write("job.txt", sampleJob("statement.txt"));

    const ProcessResult result = print(job);

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "No printer is installed: nothing was printed\n");
    EXPECT_FALSE(fileExists(job));
    EXPECT_EQ(cups().pendingJobCount(), 0);
    EXPECT_TRUE(cups().capturedJobs().isEmpty());
}

struct PrinterErrorCase {
    const char* name;
    std::function<QString(CupsServer&)> arrange;  // the CUPS_SERVER the program gets
    std::function<std::string()> reported;
};

void PrintTo(const PrinterErrorCase& c, std::ostream* os) { *os << c.name; }

class PrintProgramErrors : public PrintProgram, public ::testing::WithParamInterface<PrinterErrorCase> {};

TEST_P(PrintProgramErrors, AreReportedAndKeepTheJobFile) {
    ASSERT_EQ(cups().addCaptureQueue(QStringLiteral("capture")), QString());
    const QString address = GetParam().arrange(cups());
    const ScratchDir dir;
    const std::string job = dir.write("job.txt", sampleJob("confirmation.txt"));

    const ProcessResult result = print(job, address);

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, GetParam().reported() + "\n");
    EXPECT_TRUE(fileExists(job));
    EXPECT_TRUE(cups().capturedJobs().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintProgramErrors,
    ::testing::Values(
        PrinterErrorCase{"QueueRefusesJobs",
                         [](CupsServer& cups) {
                             EXPECT_EQ(cups.rejectJobs(QStringLiteral("capture")), QString());
                             return cups.address();
                         },
                         [] { return std::string("Destination \"capture\" is not accepting jobs."); }},
        PrinterErrorCase{"ServerNotRunning", [](CupsServer&) { return unreachableCupsAddress(); },
                         [] {  // ends in a quote, below ".": no full stop appended
                             return "Unable to connect to the print server \"" +
                                    unreachableCupsAddress().toStdString() + "\"";
                         }}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace bp::test
