/*
 * Starts one Xvfb the first time its display is asked for, and steers windows, keys and whole
 * tests to it. xvfbEnvironment() turns the display name into variables for a child, and xdotool()
 * runs with those unless this process is itself on X. rerunOnXvfb() starts this same program again
 * with only the current test; there the platform is xcb, so a test that branches on onXDisplay()
 * runs its body.
 */
#include "Xvfb.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <csignal>
#include <memory>

namespace bp::test {
namespace {

// Limits for a slow machine; they never decide a verdict on speed.
constexpr int kStartLimitMs = 60000;
constexpr int kChildLimitMs = 300000;
constexpr int kToolLimitSeconds = 60;
constexpr int kKeyTries = 5;

// Runs in the child between fork and exec. The kernel then sends SIGTERM when the starting thread
// ends, which also covers a crash that skips the destructors.
void dieWithParent() { prctl(PR_SET_PDEATHSIG, SIGTERM); }

class XvfbServer {
public:
    XvfbServer() {
        process_.setChildProcessModifier(dieWithParent);
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        // -displayfd: Xvfb takes a free display and writes its number once it accepts clients.
        process_.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
        if (!process_.waitForStarted(kStartLimitMs)) {
            error_ = QStringLiteral("Xvfb did not start: ") + process_.errorString();
            return;
        }
        const QDeadlineTimer deadline(kStartLimitMs);
        // A wake-up may bring part of a line, hence the wait for a whole one. The loop also ends
        // when Xvfb exits or the time is up; without a number, stderr goes into the error.
        while (!process_.canReadLine() && process_.state() == QProcess::Running && !deadline.hasExpired())
            process_.waitForReadyRead(int(deadline.remainingTime()));
        const QString number = QString::fromLatin1(process_.readLine()).trimmed();
        if (number.isEmpty()) {
            error_ = QStringLiteral("Xvfb did not come up: ") +
                     QString::fromLocal8Bit(process_.readAllStandardError());
            return;
        }
        display_ = QLatin1Char(':') + number;
    }

    ~XvfbServer() {
        process_.terminate();
        if (!process_.waitForFinished(kStartLimitMs)) process_.kill();
        process_.waitForFinished();
    }

    QString display_;
    QString error_;

private:
    QProcess process_;
};

// The one instance also keeps a failed start: later calls return the same error without trying
// again.
XvfbServer& server() {
    static XvfbServer instance;
    return instance;
}

}  // namespace

bool onXDisplay() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

QString xvfbDisplay() { return server().display_; }

QString xvfbStartError() { return server().error_; }

QProcessEnvironment xvfbEnvironment(QProcessEnvironment base) {
    base.insert(QStringLiteral("DISPLAY"), xvfbDisplay());
    // Replaces the offscreen platform a child would otherwise inherit from the test entry.
    base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    base.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return base;
}

QString xdotool(const QStringList& arguments) {
    QProcess tool;
    // On X, DISPLAY already names the right server; asking for xvfbEnvironment() there would start
    // a second, empty one.
    tool.setProcessEnvironment(onXDisplay() ? QProcessEnvironment::systemEnvironment() : xvfbEnvironment());
    tool.start(QStringLiteral("timeout"),
               QStringList{QString::number(kToolLimitSeconds), QStringLiteral("xdotool")} + arguments);
    // timeout ends xdotool at 60 s; the wait here is 65 s, so that this kill, which could leave
    // xdotool itself running, stays the last resort.
    if (!tool.waitForFinished((kToolLimitSeconds + 5) * 1000)) tool.kill(), tool.waitForFinished();
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

QString visibleWindow(const QString& name, WindowWait wait) {
    QStringList arguments{QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                          name};
    // xdotool then waits for a match itself, and the tool limit ends it with no output if none
    // comes.
    if (wait == WindowWait::UpToAMinute) arguments.insert(1, QStringLiteral("--sync"));
    // Several may match (a dialog's transient parts): the first is the one asked for.
    return xdotool(arguments).section(QLatin1Char('\n'), 0, 0);
}

void pressKeys(const QString& window, const QStringList& keys) {
    xdotool(
        QStringList{QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("key")} +
        keys);
}

bool pressKeysUntil(const QString& window, const QStringList& keys, const std::function<bool()>& taken) {
    for (int i = 0; i < kKeyTries; ++i) {
        pressKeys(window, keys);
        if (taken()) return true;
    }
    return false;
}

void rerunOnXvfb() {
    ASSERT_FALSE(xvfbDisplay().isEmpty()) << xvfbStartError().toStdString();
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QString::fromStdString(std::string(test->test_suite_name()) + "." + test->name());
    QProcess child;
    QProcessEnvironment environment = xvfbEnvironment();
    // The child runs this one case: the shard this process runs as is not its business.
    for (const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"}) {
        // Left in, they could give the single test to another shard, and the child would run none.
        environment.remove(QString::fromLatin1(name));
    }
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setChildProcessModifier(dieWithParent);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    const bool finished = child.waitForFinished(kChildLimitMs);
    if (!finished) child.kill(), child.waitForFinished();
    const QString output = QString::fromLocal8Bit(child.readAll());
    // A run in which no test ran can also exit with 0, so the summary must name one passed test.
    EXPECT_TRUE(finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                output.contains(QLatin1String("[  PASSED  ] 1 test")))
        << "on " << xvfbDisplay().toStdString() << ":\n"
        << output.toStdString();
}

}  // namespace bp::test
