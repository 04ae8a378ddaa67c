/*
 * Runs helper programs as child processes for the tests and waits until the kernel shows their
 * port as listening. A LocalService settles its port, puts it into the arguments, starts the
 * process and polls; its destructor stops the process again. startTsa and startOcspResponder only
 * supply command lines for it, and ocspIndexLine writes a record of the index the responder reads.
 * A failed start is kept as text in startError_ and not thrown, so a test has to look at
 * startError() before it uses url().
 */
#include "tests/export/LocalServices.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/bn.h>

#include <QStringList>
#include <QThread>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/common/TestSupport.h"

namespace bp::test {
namespace {

// Bounds each wait separately: the start of the process, the polling for its port, and both waits
// in the destructor.
constexpr int kStartLimitMs = 20000;
constexpr int kPollMs = 50;

// Whether something listens on the port, seen from the kernel's table rather than by
// connecting: `openssl ocsp` serves one connection at a time and waits on one that sends nothing.
bool listensOn(int port) {
    // Room for the colon, four hex digits and the terminator: port 8080 gives ":1F90", the
    // upper-case form the kernel's table uses after the address.
    char local[8];
    std::snprintf(local, sizeof local, ":%04X", static_cast<unsigned>(port));
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        for (std::string line; std::getline(in, line);) {
            // The table's heading line needs no special case: its fourth word is a column title,
            // which never equals the listening state.
            std::istringstream fields(line);
            std::string slot, address, remote, state;
            fields >> slot >> address >> remote >> state;
            if (address.ends_with(local) && state == "0A") return true;  // 0A: listening
        }
    }
    return false;
}

}  // namespace

int freePort() {
    // The address is left with port 0, which makes the kernel choose a free port at bind;
    // getsockname then reads back which one. The socket is closed before returning so that a
    // service can bind the port itself.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(fd);
    // 0 means that bind or getsockname failed.
    return bound ? ntohs(address.sin_port) : 0;
}

LocalService::LocalService(const std::string& program, const std::vector<std::string>& arguments, int port)
    : process_(std::make_unique<QProcess>()), port_(port != 0 ? port : freePort()) {
    QStringList list;
    // Only an argument that is exactly PORT is replaced, so "-port" passes unchanged. port_ is
    // already settled here, by the initializer list.
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument == "PORT" ? std::to_string(port_) : argument);
    process_->setProgram(QString::fromStdString(program));
    process_->setArguments(list);
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->setStandardOutputFile(QProcess::nullDevice());
    // The service dies with the test program, even when the program itself is killed.
    process_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process_->start();
    if (!process_->waitForStarted(kStartLimitMs)) {
        startError_ = program + " does not start: " + process_->errorString().toStdString();
        return;
    }
    // The port is looked at before each sleep, so a service that is already listening costs no
    // delay. At 50 ms a round the limit of 20000 ms allows 400 looks.
    for (int waited = 0; waited < kStartLimitMs; waited += kPollMs) {
        if (listensOn(port_)) return;
        if (process_->state() != QProcess::Running) break;
        QThread::msleep(kPollMs);
    }
    startError_ = program + " takes no connections on port " + std::to_string(port_);
}

LocalService::~LocalService() {
    if (process_->state() == QProcess::NotRunning) return;
    // SIGTERM comes first so the service can end by itself; the kill follows only when it has not
    // done so within the limit.
    process_->terminate();
    if (!process_->waitForFinished(kStartLimitMs)) {
        process_->kill();
        process_->waitForFinished(kStartLimitMs);
    }
}

std::unique_ptr<LocalService> startTsa(const std::string& folder, TsaAnswer answer) {
    const char* mode = answer == TsaAnswer::Garbage        ? "garbage"
                       : answer == TsaAnswer::WrongImprint ? "wrong-imprint"
                                                           : "good";
    return std::make_unique<LocalService>(
        "/usr/bin/python3",
        std::vector<std::string>{sourcePath("tests/export/tsa_server.py"), folder, mode, "PORT"});
}

std::unique_ptr<LocalService> startOcspResponder(const std::string& folder, int port) {
    // root.pem serves both as the issuer asked about and as the signer of the answers, so the
    // folder needs no separate responder certificate.
    return std::make_unique<LocalService>(
        "/usr/bin/openssl",
        std::vector<std::string>{"ocsp", "-port", "PORT", "-index", folder + "/index.txt", "-CA",
                                 folder + "/root.pem", "-rsigner", folder + "/root.pem", "-rkey",
                                 folder + "/root-key.pem", "-nmin", "60"},
        port);
}

std::string ocspIndexLine(X509* certificate, char status) {
    const ASN1_TIME* notAfter = X509_get0_notAfter(certificate);
    // Built from pointer and length, because ASN.1 string data is not to be read as a terminated C
    // string.
    const std::string expiry(reinterpret_cast<const char*>(notAfter->data),
                             static_cast<std::size_t>(notAfter->length));
    BIGNUM* number = ASN1_INTEGER_to_BN(X509_get0_serialNumber(certificate), nullptr);
    char* serial = BN_bn2hex(number);
    char* subject = X509_NAME_oneline(X509_get_subject_name(certificate), nullptr, 0);
    // A revoked line names when; any time before now serves.
    const std::string revoked = status == 'R' ? "200101000000Z" : "";
    // Six fields parted by tabs. For a valid certificate the revocation field is empty but its tab
    // stays, so the serial is still the fourth field.
    std::string line = std::string(1, status) + "\t" + expiry + "\t" + revoked + "\t" + serial +
                       "\tunknown\t" + subject + "\n";
    // The line holds copies by now. The hex serial, the subject text and the number are ours to
    // free; the get0 results belong to the certificate.
    OPENSSL_free(subject);
    OPENSSL_free(serial);
    BN_free(number);
    return line;
}

}  // namespace bp::test
