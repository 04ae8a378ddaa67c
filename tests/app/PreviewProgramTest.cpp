// BillPrintOrvel previews in a real window on a private Xvfb: the statement shows, Escape closes
// the window, and only then is the job file deleted.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include "tests/common/ProcessRun.h"
#include "tests/common/ScratchDir.h"
#include "tests/common/TestSupport.h"
#include "tests/common/Xvfb.h"

namespace bp::test {
namespace {

// Limits for a slow machine; they never decide a verdict on speed.
constexpr int kLimitMs = 60000;
constexpr int kPollMs = 50;
constexpr int kToolBarBottom = 60;     // screen rows above it hold the window's commands
constexpr int kInkOfAShownPage = 300;  // dark pixels below it: the page's text has been drawn

std::string previewJob() {
    QFile file(QString::fromStdString(sourcePath("samples/statement.txt")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray job = file.readAll();
    const qsizetype line1 = job.indexOf('\n') + 1;
    job[line1] = '1';  // output mode: preview
    return job.toStdString();
}

int darkPixels(const QImage& screen) {
    int dark = 0;
    for (int y = kToolBarBottom; y < screen.height(); y += 2) {
        for (int x = 0; x < screen.width(); x += 2) dark += qGray(screen.pixel(x, y)) < 64 ? 1 : 0;
    }
    return dark;
}

QImage screenOnceThePageShows() {
    const QDeadlineTimer deadline(kLimitMs);
    QImage screen;
    do {
        QThread::msleep(kPollMs);
        screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    } while (darkPixels(screen) < kInkOfAShownPage && !deadline.hasExpired());
    return screen;
}

TEST(PreviewProgramOnX, ShowsTheStatementAndDeletesTheJobFileOnlyAfterTheWindowCloses) {
    if (!onXDisplay()) return rerunOnXvfb();
    const ScratchDir dir;
    const std::string job = dir.write("job.txt", previewJob());
    QProcess program;
    program.start(QString::fromStdString(billPrintOrvelProgram()), {QString::fromStdString(job)});
    ASSERT_TRUE(program.waitForStarted(kLimitMs));

    const QString window = visibleWindow(QStringLiteral("Print preview"), WindowWait::UpToAMinute);
    ASSERT_FALSE(window.isEmpty()) << "no preview window";
    const QImage screen = screenOnceThePageShows();
    screen.save(QString::fromStdString(binaryPath("preview-statement.png")));
    EXPECT_GE(darkPixels(screen), kInkOfAShownPage);
    EXPECT_TRUE(fileExists(job));
    EXPECT_EQ(program.state(), QProcess::Running);

    ASSERT_TRUE(pressKeysUntil(window, {QStringLiteral("Escape")}, [&] { return finishesSoon(program); }));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    EXPECT_FALSE(fileExists(job));
}

}  // namespace
}  // namespace bp::test
