// BillPrintOrvel printing a long statement in a real window on a private Xvfb, through a
// private CUPS server: Escape in the progress window leaves nothing at the printer; the job
// fails with "Printing was cancelled", exit 1, and its file stays for printing again. (The
// "Cancel" button, which ends the run the same way, is clicked in PreviewWindowOnXTest.)
#include <gtest/gtest.h>

#include <QProcess>
#include <ostream>

#include "tests/common/CupsServer.h"
#include "tests/common/ScratchDir.h"
#include "tests/common/Xvfb.h"
#include "tests/export/ExportTestSupport.h"

namespace bp::test {
namespace {

constexpr int kLimitMs = 120000;          // for a slow machine; never a verdict on speed
constexpr int kTransactionCopies = 2000;  // long enough to be cancelled while it is laid out

void pressEscape(const QString& progressWindow) { pressKeys(progressWindow, {QStringLiteral("Escape")}); }

struct CancelKeyCase {
    const char* name;
    void (*press)(const QString& progressWindow);
};

void PrintTo(const CancelKeyCase& c, std::ostream* os) { *os << c.name; }

class PrintProgramCancel : public ::testing::TestWithParam<CancelKeyCase> {};

TEST_P(PrintProgramCancel, PrintsNothingAndKeepsTheJobFile) {
    if (!onXDisplay()) return rerunOnXvfb();
    const CupsServer cups;
    ASSERT_TRUE(cups.startError().isEmpty()) << cups.startError().toStdString();
    ASSERT_EQ(cups.addCaptureQueue(QStringLiteral("capture")), QString());
    const ScratchDir dir;
    const std::string job = dir.write("job.txt", longStatement(kTransactionCopies));
    QProcess program;
    QProcessEnvironment environment = cups.environment();
    environment.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("DISPLAY"));
    program.setProcessEnvironment(environment);
    program.start(QString::fromStdString(billPrintOrvelProgram()), {QString::fromStdString(job)});
    ASSERT_TRUE(program.waitForStarted(kLimitMs));

    const QString window = visibleWindow(QStringLiteral("Printing progress"), WindowWait::UpToAMinute);
    ASSERT_FALSE(window.isEmpty()) << "no progress window";
    GetParam().press(window);
    // The failure shows in a message box on a desktop: acknowledge it.
    const QString box = visibleWindow(QStringLiteral("Brisavel"), WindowWait::UpToAMinute);
    ASSERT_FALSE(box.isEmpty()) << "no message box";
    ASSERT_TRUE(pressKeysUntil(box, {QStringLiteral("Return")}, [&] { return finishesSoon(program); }));
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_EQ(program.readAllStandardError().toStdString(), "Printing was cancelled.\n");
    EXPECT_TRUE(fileExists(job));
    EXPECT_EQ(cups.pendingJobCount(), 0);
    EXPECT_TRUE(cups.capturedJobs().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Keys, PrintProgramCancel, ::testing::Values(CancelKeyCase{"Escape", pressEscape}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace bp::test
