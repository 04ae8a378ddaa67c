#pragma once
// A private CUPS scheduler for tests: Debian's cupsd with its own folders in a temporary
// directory, listening only on a Unix socket of its own, with a "capture" backend that writes
// each job's data to a file. The machine's own CUPS and printers are never touched.
//
//   CupsServer cups;                       // started; stopped (and removed) on destruction
//   cups.addCaptureQueue("capture");       // raw queue, made the default
//   cups.activate();                       // this process and its children print there
//   ... print ...
//   QString job = cups.waitForCapturedJob(1);
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace bp::test {

class CupsServer {
public:
    CupsServer();   // starts cupsd and waits until it answers; see startError()
    ~CupsServer();  // stops cupsd on every path
    CupsServer(const CupsServer&) = delete;
    CupsServer& operator=(const CupsServer&) = delete;

    // Empty when the server runs; else why it could not start (tests then fail with it).
    const QString& startError() const { return startError_; }

    // The value for CUPS_SERVER: the server's socket.
    QString address() const;
    // Variables that point a program at this server and at nothing of the machine's own
    // client settings (client.conf, lpoptions, LPDEST, PRINTER).
    QProcessEnvironment environment() const;
    // Points this process at the server: the variables above, and libcups's cached choice.
    void activate() const;

    // Admin commands; each returns an empty text or the command's complaint.
    QString addCaptureQueue(const QString& name, bool makeDefault = true) const;
    QString removeQueue(const QString& name) const;
    QString rejectJobs(const QString& name) const;  // cupsreject
    QString stopQueue(const QString& name) const;   // cupsdisable: holds jobs, still accepts them
    // SIGSTOP to cupsd: it still accepts connections but answers nothing, until resume().
    void freeze() const;
    void resume() const;

    // Removes every queue and forgets the captured jobs.
    void reset() const;

    // Files of the jobs the capture backend has finished, oldest first.
    QStringList capturedJobs() const;
    // Waits (with a generous limit) until `count` jobs were captured; the last one's path, or
    // empty when they did not come.
    QString waitForCapturedJob(int count) const;
    // The options a captured job came with: "copies=N" and the backend's option list.
    QString capturedOptions(const QString& job) const;
    // The title a captured job came with.
    QString capturedTitle(const QString& job) const;
    // Jobs the server holds that have not completed.
    int pendingJobCount() const;

    // Runs a CUPS client tool against this server; its complaint on failure, else empty.
    QString runTool(const QString& program, const QStringList& arguments, QString* out = nullptr) const;

private:
    QString pathOf(const QString& relative) const;
    void writeFiles();
    void start();
    bool answers() const;

    QTemporaryDir dir_;
    std::unique_ptr<QProcess> cupsd_;
    QString startError_;
};

// A test suite sharing one private server; every test starts with no queue and no job.
class PrivateCupsSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = std::make_unique<CupsServer>(); }
    static void TearDownTestSuite() { server_.reset(); }
    void SetUp() override {
        ASSERT_TRUE(server_->startError().isEmpty()) << server_->startError().toStdString();
        server_->reset();
    }
    static CupsServer& cups() { return *server_; }

private:
    static inline std::unique_ptr<CupsServer> server_;
};

// A CUPS_SERVER on which nothing listens.
QString unreachableCupsAddress();

// Points this process's libcups at a server address (CUPS_SERVER and libcups's cached server).
void activateCupsAddress(const QString& address);

}  // namespace bp::test
