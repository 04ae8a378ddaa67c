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

QString runTool(const QStringList& command) {
    QProcess tool;
    tool.start(QStringLiteral("timeout"), QStringList{QString::number(kLimitMs / 1000)} + command);
    tool.waitForFinished(kLimitMs + 5000);
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

// The key goes to the focused window: focus the progress window first, since a loaded machine
// may show it before it has the focus.
QStringList pressEscape(const QString& progressWindow) {
    return {QStringLiteral("xdotool"), QStringLiteral("windowfocus"),
            QStringLiteral("--sync"),  progressWindow,
            QStringLiteral("key"),     QStringLiteral("Escape")};
}

struct CancelKeyCase {
    const char* name;
    QStringList (*command)(const QString& progressWindow);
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

    const QString window = runTool({QStringLiteral("xdotool"), QStringLiteral("search"),
                                    QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                    QStringLiteral("--name"), QStringLiteral("Printing progress")});
    ASSERT_FALSE(window.isEmpty()) << "no progress window";
    runTool(GetParam().command(window));
    // The failure shows in a message box on a desktop: acknowledge it.
    ASSERT_FALSE(
        runTool({QStringLiteral("xdotool"), QStringLiteral("search"), QStringLiteral("--sync"),
                 QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("Brisavel")})
            .isEmpty())
        << "no message box";
    runTool({QStringLiteral("xdotool"), QStringLiteral("key"), QStringLiteral("Return")});

    ASSERT_TRUE(program.waitForFinished(kLimitMs));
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
