#include "tools/export/ExportWorker.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QHashFunctions>
#include <cstdio>

#include "text/Error.h"
#include "text/Fonts.h"
#include "text/Gbk.h"
#include "text/MessageLine.h"
#include "tools/export/DeferredStop.h"
#include "tools/export/FileNameText.h"
#include "tools/export/JobExporter.h"
#include "tools/export/WorkerProtocol.h"

namespace bp::exporter {
namespace {

constexpr int kWorkerFailed = 1;

// The job this worker is on, for the lines it writes itself.
const ExportJob* gCurrentJob = nullptr;

// Every line of the batch's stderr but the summary begins with a job file's name. Qt's chatter
// (a missing runtime folder, font fallbacks) stays out; what Qt finds wrong while rendering a
// job is said under that job's name, in one write so that workers' lines never mix.
void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if ((type != QtCriticalMsg && type != QtFatalMsg) || gCurrentJob == nullptr) return;
    const std::string line =
        asMessageLine(displayFileName(gCurrentJob->jobFile) + ": " + message.toStdString()) + "\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}

int serveJobs(const ExportOptions& options, const std::vector<ExportJob>& jobs, const std::string& scratchDir,
              int requestFd, int replyFd) {
    char program[] = "billprint-export";
    char* qtArgv[] = {program, nullptr};
    int qtArgc = 1;  // Qt sees no argument of ours
    // A worker draws into files only: no window platform of the caller's (an xcb without a
    // display would abort every worker), and the same pages whatever screen is attached.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QGuiApplication app(qtArgc, qtArgv);
    try {
        installFontSubstitutes();
    } catch (const Error& error) {
        sendReply(replyFd, {kWorkerReady, false, 0, gbkToUtf8(error.message())});
        return kWorkerFailed;
    }
    JobExporter exporter(options, scratchDir);
    if (!sendReply(replyFd, {kWorkerReady, true, 0, {}})) return kWorkerFailed;
    while (const std::optional<std::uint32_t> job = receiveJob(requestFd)) {
        if (*job >= jobs.size()) return kWorkerFailed;
        DeferredStop renaming;
        gCurrentJob = &jobs[*job];
        const JobOutcome outcome = exporter.run(jobs[*job], renaming);
        gCurrentJob = nullptr;
        if (!sendReply(replyFd, {*job, outcome.ok, outcome.pages, outcome.message})) return kWorkerFailed;
    }
    return 0;
}

}  // namespace

void runExportWorker(const ExportOptions& options, const std::vector<ExportJob>& jobs,
                     const std::string& scratchDir, int requestFd, int replyFd) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlive the batch
    // Ctrl-C reaches the whole process group; the batch decides what it ends, and when.
    ::signal(SIGINT, SIG_IGN);
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGPIPE, SIG_DFL);
    qInstallMessageHandler(quietQtMessages);
    // Nothing Qt keeps in hash order may make the same job give other bytes in another worker.
    QHashSeed::setDeterministicGlobalSeed();
    const int code = serveJobs(options, jobs, scratchDir, requestFd, replyFd);
    // The parent's atexit work and buffers are not this process's to run.
    ::_exit(code);
}

}  // namespace bp::exporter
