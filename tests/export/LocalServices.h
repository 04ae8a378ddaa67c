#pragma once
// Services a long-lived signature asks, run on this machine for a test: a time-stamping
// authority (tsa_server.py over `openssl ts -reply`) and an OCSP responder (`openssl ocsp`),
// each on a free port of 127.0.0.1, stopped with the test.
#include <openssl/x509.h>

#include <QProcess>
#include <memory>
#include <string>
#include <vector>

namespace bp::test {

class LocalService {
public:
    // Starts program with arguments (PORT in them stands for the port: the one given, or a free
    // one) and waits until it takes connections; startError() says why not.
    LocalService(const std::string& program, const std::vector<std::string>& arguments, int port = 0);
    ~LocalService();
    LocalService(const LocalService&) = delete;
    LocalService& operator=(const LocalService&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    const std::string& startError() const { return startError_; }

private:
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
    std::string startError_;
};

// How the local time-stamping authority answers.
enum class TsaAnswer { Good, Garbage, WrongImprint };

// A time-stamping authority signing with tsa.pem and tsa-key.pem in folder, whose chain.pem
// holds the certificates above it.
std::unique_ptr<LocalService> startTsa(const std::string& folder, TsaAnswer answer);

// An OCSP responder on port, answering from folder's index.txt (the form of `openssl ca`'s
// index) for the certificates root.pem issued, signing with root.pem and root-key.pem.
std::unique_ptr<LocalService> startOcspResponder(const std::string& folder, int port);

// The line of openssl ca's index that gives a certificate's status: 'V' valid, 'R' revoked.
std::string ocspIndexLine(X509* certificate, char status);

// A port nobody listens on, for a service that cannot be reached or one to start later.
int freePort();

}  // namespace bp::test
