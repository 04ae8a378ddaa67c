/*
 * Runs a private cupsd in a temporary folder, with a backend that saves jobs as files instead of
 * sending them to a device. The constructor writes the configuration, starts the server and waits
 * until it answers; a failure is left in startError_, not thrown. Queues are managed by CUPS's own
 * command-line tools, run with an environment that points at the private socket, while activate()
 * points the test process itself there. Captured jobs are found by looking into the folder the
 * backend writes to, so the file names are the contract between the shell script and the C++ code.
 */
#include "CupsServer.h"

#include <cups/cups.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <string>

#include "TestSupport.h"

namespace bp::test {
namespace {

// Limits for waiting on a slow machine; they never decide a test's verdict on speed.
constexpr int kStartLimitMs = 60000;
constexpr int kToolLimitMs = 60000;
constexpr int kJobLimitMs = 60000;
constexpr int kPollMs = 50;

const QString kSystemServerBin = QStringLiteral("/usr/lib/cups");
const QString kCupsd = QStringLiteral("/usr/sbin/cupsd");

// The backend: with no arguments CUPS asks which devices it serves; with a job it gets the
// document as argument 6 (or on stdin) and writes it under the job's number, with the job's
// title (argument 3), copies (argument 4) and options (argument 5) beside it.
const char* const kCaptureBackend = R"CONF(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct capture "Unknown" "Capture"'; exit 0; fi
out="@CAPTURED@/job-$(printf %06d "$1")"
printf 'copies=%s %s' "$4" "$5" > "@CAPTURED@/options-$(printf %06d "$1")"
printf '%s' "$3" > "@CAPTURED@/title-$(printf %06d "$1")"
if [ $# -ge 6 ]; then cat "$6" > "$out.part" || exit 1; else cat > "$out.part" || exit 1; fi
mv "$out.part" "$out"
)CONF";

// Replaces an existing file's content. The permissions are set explicitly at the end, so they do
// not depend on the umask.
bool writeFile(const QString& path, const QString& text, QFileDevice::Permissions permissions) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    file.write(text.toUtf8());
    file.close();
    return file.setPermissions(permissions);
}

// A missing file and an empty one both give an empty string, which configuration loading treats as
// a failure and the error report as nothing to add.
QString readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The server's configuration, shared with the print benchmark; empty when it cannot be read.
QString configTemplate(std::string_view name) {
    return readFile(QString::fromStdString(sourcePath("tests/common/cups/" + std::string(name))));
}

// The child dies with the test program, even when the program itself is killed.
void dieWithParent() { prctl(PR_SET_PDEATHSIG, SIGTERM); }

// What the backend wrote beside a captured job: "options-" or "title-" and the job's number.
QString besideCapturedJob(const QString& job, const QString& kind) {
    // For job ".../captured/job-000012" and kind "title-" this opens ".../captured/title-000012".
    const QFileInfo jobFile(job);
    QFile file(jobFile.dir().filePath(jobFile.fileName().replace(QStringLiteral("job-"), kind)));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

CupsServer::CupsServer() : dir_(QDir::tempPath() + QStringLiteral("/bp-cups-XXXXXX")) {
    if (!dir_.isValid()) {
        startError_ = QStringLiteral("no temporary directory: ") + dir_.errorString();
        return;
    }
    writeFiles();
    if (startError_.isEmpty()) start();
}

// cupsd_ is null when the files could not be written. A frozen server must be resumed first: a
// stopped process does not act on SIGTERM until it continues, so the wait would run to its limit
// and end in a kill.
CupsServer::~CupsServer() {
    if (!cupsd_) return;
    resume();
    cupsd_->terminate();
    if (!cupsd_->waitForFinished(kToolLimitMs)) {
        cupsd_->kill();
        cupsd_->waitForFinished(kToolLimitMs);
    }
}

// The stopped server keeps its listening socket, so clients can still connect but get no answer
// until resume().
void CupsServer::freeze() const {
    if (cupsd_) ::kill(static_cast<pid_t>(cupsd_->processId()), SIGSTOP);
}

void CupsServer::resume() const {
    if (cupsd_) ::kill(static_cast<pid_t>(cupsd_->processId()), SIGCONT);
}

QString CupsServer::pathOf(const QString& relative) const { return dir_.filePath(relative); }

// CUPS takes a server name that starts with a slash as the path of a Unix socket. Such paths are
// limited to about 108 bytes on Linux, which bounds the length of the temporary folder's path.
QString CupsServer::address() const { return pathOf(QStringLiteral("cups.sock")); }

void CupsServer::writeFiles() {
    QDir dir(dir_.path());
    for (const char* sub :
         {"root", "client", "bin/backend", "spool", "cache", "state", "tmp", "log", "captured"})
        dir.mkpath(QString::fromLatin1(sub));
    // The filters and helpers of the system's CUPS; the backends are ours alone.
    for (const QString& entry : QDir(kSystemServerBin).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        // The system's own backend folder is left out because bin/backend already exists here and
        // holds our script.
        if (entry != QLatin1String("backend"))
            QFile::link(kSystemServerBin + QLatin1Char('/') + entry, pathOf(QStringLiteral("bin/") + entry));
    }
    // Works on a copy, so a template stays unchanged. The backend script goes through it too: its
    // "@CAPTURED@/job-" becomes the real folder's path.
    const auto fill = [&](const QString& text) {
        return QString(text)
            .replace(QStringLiteral("@DIR@"), dir_.path())
            .replace(QStringLiteral("@SOCKET@"), address())
            .replace(QStringLiteral("@CAPTURED@"), pathOf(QStringLiteral("captured")));
    };
    const QString cupsdConf = configTemplate("cupsd.conf.in"),
                  filesConf = configTemplate("cups-files.conf.in");
    if (cupsdConf.isEmpty() || filesConf.isEmpty()) {
        startError_ = QStringLiteral("cannot read the server's configuration in tests/common/cups");
        return;
    }
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // cupsd runs a backend that others may not read as root: it writes into our private folder.
    const bool written =
        writeFile(pathOf(QStringLiteral("root/cupsd.conf")), fill(cupsdConf), ownerOnly) &&
        writeFile(pathOf(QStringLiteral("root/cups-files.conf")), fill(filesConf), ownerOnly) &&
        writeFile(pathOf(QStringLiteral("bin/backend/capture")), fill(QString::fromLatin1(kCaptureBackend)),
                  ownerOnly | QFileDevice::ExeOwner);
    if (!written) startError_ = QStringLiteral("cannot write the server's files in ") + dir_.path();
}

void CupsServer::start() {
    // Created only once the files are in place, so a null cupsd_ means that no start was tried.
    cupsd_ = std::make_unique<QProcess>();
    cupsd_->setProcessChannelMode(QProcess::MergedChannels);
    // Runs in the child between fork and exec, so it must be set before start(). Linux sends the
    // death signal when the thread that forked ends, not just the whole process: a server started
    // from a short-lived thread would go down with it.
    cupsd_->setChildProcessModifier(dieWithParent);
    // With -f cupsd stays in the foreground and remains our child. Without it cupsd would detach,
    // and the process ID used for signals and for stopping it would be the wrong one.
    cupsd_->start(kCupsd,
                  {QStringLiteral("-f"), QStringLiteral("-c"), pathOf(QStringLiteral("root/cupsd.conf")),
                   QStringLiteral("-s"), pathOf(QStringLiteral("root/cups-files.conf"))});
    if (!cupsd_->waitForStarted(kStartLimitMs)) {
        startError_ = kCupsd + QStringLiteral(" did not start: ") + cupsd_->errorString();
        return;
    }
    // waitForStarted tells only that the program was executed; the socket appears later, so the
    // server is polled until it answers.
    const QDeadlineTimer deadline(kStartLimitMs);
    while (!answers()) {
        // A cupsd that has exited ends the wait at once instead of using up the limit.
        if (cupsd_->state() == QProcess::NotRunning || deadline.hasExpired()) {
            startError_ = QStringLiteral("cupsd did not come up: ") +
                          QString::fromLocal8Bit(cupsd_->readAll()) +
                          readFile(pathOf(QStringLiteral("log/error_log")));
            return;
        }
        QThread::msleep(kPollMs);
    }
}

// The socket is looked for first, which spares running lpstat while it cannot succeed. The text is
// checked as well as the exit code; "scheduler is not running" does not contain the phrase.
bool CupsServer::answers() const {
    QString out;
    return QFile::exists(address()) &&
           runTool(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &out).isEmpty() &&
           out.contains(QLatin1String("scheduler is running"));
}

QProcessEnvironment CupsServer::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), address());
    env.insert(QStringLiteral("CUPS_SERVERROOT"), pathOf(QStringLiteral("client")));
    // Either variable would override the private server's default queue with the name of a printer
    // on the developer's machine.
    env.remove(QStringLiteral("LPDEST"));
    env.remove(QStringLiteral("PRINTER"));
    return env;
}

// Makes the same settings as environment(), but in the test process itself, where they stay in
// force and are inherited by programs it starts later.
void CupsServer::activate() const {
    qputenv("CUPS_SERVERROOT", pathOf(QStringLiteral("client")).toLocal8Bit());
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    activateCupsAddress(address());
}

// Returns an empty string on success and otherwise a message with the program's name, so callers
// can chain calls on isEmpty().
QString CupsServer::runTool(const QString& program, const QStringList& arguments, QString* out) const {
    QProcess tool;
    tool.setProcessEnvironment(environment());
    tool.start(program, arguments);
    if (!tool.waitForFinished(kToolLimitMs)) {
        tool.kill();
        tool.waitForFinished();
        return program + QStringLiteral(" did not finish: ") + tool.errorString();
    }
    // Filled before the exit code is examined, so a caller gets the output of a failed tool too;
    // after a timeout it is left untouched.
    if (out != nullptr) *out = QString::fromLocal8Bit(tool.readAllStandardOutput());
    if (tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0) return {};
    const QString complaint = QString::fromLocal8Bit(tool.readAllStandardError()).trimmed();
    return program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ") +
           (complaint.isEmpty() ? QStringLiteral("failed") : complaint);
}

// The scheme in "capture:/" selects the backend of that name, and "raw" passes the document on
// unfiltered. The -E must follow -p: there it enables the queue and lets it accept jobs, while
// before -p it would ask for encryption.
QString CupsServer::addCaptureQueue(const QString& name, bool makeDefault) const {
    QString complaint = runTool(QStringLiteral("lpadmin"),
                                {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                                 QStringLiteral("capture:/"), QStringLiteral("-m"), QStringLiteral("raw")});
    if (complaint.isEmpty() && makeDefault)
        complaint = runTool(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name});
    return complaint;
}

QString CupsServer::removeQueue(const QString& name) const {
    return runTool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name});
}

// New jobs are refused at submission, unlike stopQueue(), which lets them in and leaves them
// waiting.
QString CupsServer::rejectJobs(const QString& name) const {
    return runTool(QStringLiteral("cupsreject"), {name});
}

QString CupsServer::stopQueue(const QString& name) const {
    return runTool(QStringLiteral("cupsdisable"), {name});
}

// Queues go before files: a job still waiting in a queue could otherwise write into the folder
// after it was emptied. The server keeps running and its job numbers go on, but capturedJobs()
// counts from zero again.
void CupsServer::reset() const {
    QString out;
    runTool(QStringLiteral("lpstat"), {QStringLiteral("-e")}, &out);
    for (const QString& queue : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        removeQueue(queue.trimmed());
    QDir captured(pathOf(QStringLiteral("captured")));
    for (const QString& file : captured.entryList(QDir::Files)) captured.remove(file);
}

QStringList CupsServer::capturedJobs() const {
    const QDir captured(pathOf(QStringLiteral("captured")));
    QStringList jobs;
    // The backend pads job numbers to six digits, so order by name is order by number: job-000009
    // comes before job-000010.
    for (const QString& file : captured.entryList({QStringLiteral("job-*")}, QDir::Files, QDir::Name)) {
        // A .part file is a document still being written; the backend renames it when it is
        // complete.
        if (!file.endsWith(QLatin1String(".part"))) jobs << captured.filePath(file);
    }
    return jobs;
}

QString CupsServer::capturedOptions(const QString& job) const {
    return besideCapturedJob(job, QStringLiteral("options-"));
}

QString CupsServer::capturedTitle(const QString& job) const {
    return besideCapturedJob(job, QStringLiteral("title-"));
}

// The count is a total since the last reset, from 1 up, not a number of further jobs: with two
// captured already, 3 waits for the next one. The backend writes options and title before the
// document, so both can be read once this returns a path.
QString CupsServer::waitForCapturedJob(int count) const {
    const QDeadlineTimer deadline(kJobLimitMs);
    while (capturedJobs().size() < count && !deadline.hasExpired()) QThread::msleep(kPollMs);
    // Listed afresh, so a job that arrived just as the time ran out still counts.
    const QStringList jobs = capturedJobs();
    return jobs.size() >= count ? jobs.at(count - 1) : QString();
}

// lpstat prints a line for each unfinished job, so jobs held by a stopped queue count as well.
int CupsServer::pendingJobCount() const {
    QString out;
    runTool(QStringLiteral("lpstat"), {QStringLiteral("-o")}, &out);
    return int(out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
}

QString unreachableCupsAddress() {
    // The process ID keeps test programs that run side by side from sharing a path; nothing is
    // created here.
    return QDir::tempPath() + QStringLiteral("/bp-no-cups-server-%1.sock").arg(getpid());
}

void activateCupsAddress(const QString& address) {
    // Reaches programs started later, which the libcups call below does not: that one changes only
    // the calling thread's choice.
    qputenv("CUPS_SERVER", address.toLocal8Bit());
    // libcups keeps the server it chose first (and its connection); choose again.
    cupsSetServer(address.toLocal8Bit().constData());
}

}  // namespace bp::test
