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
#include "tools/export/JobExporter.h"
#include "tools/export/WorkerProtocol.h"

namespace bp::exporter {
namespace {

constexpr int kWorkerFailed = 1;

// The batch's stderr carries failure lines and the summary only; Qt's chatter (a missing
// runtime folder, font fallbacks) stays out of it.
void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    }
}

int serveJobs(const ExportOptions& options, const std::vector<ExportJob>& jobs,
              const std::string& scratchDir, int requestFd, int replyFd) {
    char program[] = "billprint-export";
    char* qtArgv[] = {program, nullptr};
    int qtArgc = 1;  // Qt sees no argument of ours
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
        const JobOutcome outcome = exporter.run(jobs[*job]);
        if (!sendReply(replyFd, {*job, outcome.ok, outcome.pages, outcome.message})) return kWorkerFailed;
    }
    return 0;
}

}  // namespace

void runExportWorker(const ExportOptions& options, const std::vector<ExportJob>& jobs,
                     const std::string& scratchDir, int requestFd, int replyFd) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlive the batch
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGPIPE, SIG_DFL);
    qInstallMessageHandler(quietQtMessages);
    // Qt's PDF writer lists fonts in hash order: with a per-process seed the same job would not
    // always give the same bytes.
    QHashSeed::setDeterministicGlobalSeed();
    const int code = serveJobs(options, jobs, scratchDir, requestFd, replyFd);
    // The parent's atexit work and buffers are not this process's to run.
    ::_exit(code);
}

}  // namespace bp::exporter
