#include "export/ExportWorker.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QHashFunctions>

#include "export/DeferredStop.h"
#include "export/JobExporter.h"
#include "export/LibraryMessages.h"
#include "export/WorkerProtocol.h"
#include "text/Error.h"
#include "text/Fonts.h"
#include "text/Gbk.h"

namespace bp::exporter {
namespace {

constexpr int kWorkerFailed = 1;

// Every line of the batch's stderr but the summary begins with a job file's name, and a job
// has one line. Qt's chatter (a missing runtime folder, font fallbacks) stays out; what Qt finds
// wrong while rendering a job goes into that job's line if the job fails.
void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) noteLibraryMessage(message.toStdString());
}

// Libraries that print on stderr themselves (fontconfig, libpng) would break the one-line rule:
// the worker's stderr goes nowhere. The worker's own words reach the batch through its replies.
void silenceStderr() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return;  // a sanitizer's report is for the developer's eyes
#endif
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0) return;
    ::dup2(nowhere, STDERR_FILENO);
    ::close(nowhere);
}

// Puts the group in place and reports its jobs. A stop that comes meanwhile waits until every
// job of the group is reported, so the batch hears of every job whose files are in place.
bool reportGroup(JobExporter& exporter, int replyFd) {
    if (exporter.groupEmpty()) return true;
    DeferredStop closing;
    closing.begin();
    for (const auto& [job, outcome] : exporter.closeGroup())
        if (!sendReply(replyFd, {job, outcome.ok, outcome.pages, outcome.message})) return false;
    return true;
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
        sendReply(replyFd, {kWorkerReady, false, 0, error.message()});
        return kWorkerFailed;
    }
    JobExporter exporter(options, scratchDir);
    if (!sendReply(replyFd, {kWorkerReady, true, 0, {}})) return kWorkerFailed;
    while (const std::optional<std::uint32_t> job = receiveJob(requestFd)) {
        if (*job >= jobs.size()) return kWorkerFailed;
        const JobOutcome outcome = exporter.run(jobs[*job], *job);
        if (!sendReply(replyFd, {*job, outcome.ok, outcome.pages, outcome.message, outcome.held}))
            return kWorkerFailed;
        if (exporter.groupFull() && !reportGroup(exporter, replyFd)) return kWorkerFailed;
    }
    // No job left for this worker: the batch ends, or stops between jobs.
    return reportGroup(exporter, replyFd) ? 0 : kWorkerFailed;
}

}  // namespace

void runExportWorker(const ExportOptions& options, const std::vector<ExportJob>& jobs,
                     const std::string& scratchDir, int requestFd, int replyFd) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlive the batch
    // Ctrl-C reaches the whole process group; the batch decides what it ends, and when.
    ::signal(SIGINT, SIG_IGN);
    ::signal(SIGHUP, SIG_IGN);
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGPIPE, SIG_DFL);
    silenceStderr();
    qInstallMessageHandler(quietQtMessages);
    // Nothing Qt keeps in hash order may make the same job give other bytes in another worker.
    QHashSeed::setDeterministicGlobalSeed();
    const int code = serveJobs(options, jobs, scratchDir, requestFd, replyFd);
    // The parent's atexit work and buffers are not this process's to run.
    ::_exit(code);
}

}  // namespace bp::exporter
