// A job file the host changes under a running job, or that cannot be deleted, run as the host
// runs BillPrintOrvel: the file is deleted only when it is the one printed, and a job whose file
// stays says so in one line.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QFile>
#include <future>
#include <string>

#include "tests/common/CupsServer.h"
#include "tests/common/ProcessRun.h"
#include "tests/common/ScratchDir.h"
#include "tests/common/TestSupport.h"
#include "tests/common/Xvfb.h"
#include "tests/export/ExportTestSupport.h"

namespace bp::test {
namespace {

std::string readAll(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// The host writes the next job over the file while the preview of the first is open: closing
// the preview must leave the next job in place.
TEST(JobFileChanges, AFileRewrittenDuringTheJobIsKept) {
    ASSERT_FALSE(xvfbDisplay().isEmpty()) << xvfbStartError().toStdString();
    const ScratchDir dir;
    std::string previewJob = sampleJob("statement.txt");
    previewJob[previewJob.find('\n') + 1] = '1';
    const std::string job = dir.write("job.txt", previewJob);
    ProcessOptions options = withoutDisplay();
    options.set = {{"DISPLAY", xvfbDisplay().toStdString()}};
    std::future<ProcessResult> run = startProcess(billPrintOrvelProgram(), {job}, options);
    const QString window = visibleWindow(QStringLiteral("Print preview"), WindowWait::UpToAMinute);
    ASSERT_FALSE(window.isEmpty()) << "no preview window";

    const std::string nextJob = sampleJob("confirmation.txt");
    {
        QFile file(QString::fromStdString(job));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(nextJob.data(), static_cast<qint64>(nextJob.size()));
    }
    EXPECT_TRUE(pressKeysUntil(window, {QStringLiteral("Escape")}, [&] { return finishesSoon(run); }));
    const ProcessResult result = run.get();

    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "The job file " + job + " was changed after it was read: it is kept.\n");
    EXPECT_EQ(readAll(job), nextJob);
}

class UndeletableJobFile : public PrivateCupsSuite {};

// A folder the user cannot write: the job prints, and exit 1 tells the host not to print it
// again blindly.
TEST_F(UndeletableJobFile, PrintsThenSaysSoAndFails) {
    ASSERT_EQ(cups().addCaptureQueue(QStringLiteral("capture")), QString());
    const ScratchDir dir;
    const std::string job = dir.write("job.txt", sampleJob("confirmation.txt"));
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
    ProcessOptions options = withoutDisplay();
    options.unset.insert(options.unset.end(), {"LPDEST", "PRINTER"});
    options.set = {
        {"CUPS_SERVER", cups().address().toStdString()},
        {"CUPS_SERVERROOT", cups().environment().value(QStringLiteral("CUPS_SERVERROOT")).toStdString()}};
    options.withoutPermissionOverride = geteuid() == 0;

    const ProcessResult result = runProcess(billPrintOrvelProgram(), {job}, options);
    chmod(dir.path().c_str(), 0755);

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err,
              "The job was printed, but its file " + job + " could not be deleted: Permission denied.\n");
    EXPECT_TRUE(fileExists(job));
    EXPECT_FALSE(cups().waitForCapturedJob(1).isEmpty());
}

}  // namespace
}  // namespace bp::test
