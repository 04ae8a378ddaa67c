#include "print/PrintServer.h"

#include "text/Error.h"
#include "text/Gbk.h"

namespace bp {
namespace {

constexpr int kConnectTimeoutMs = 30000;
// A server that takes longer than this over one request is taken as not answering (a stopped or
// hung cupsd still accepts the connection).
constexpr double kAnswerTimeoutSeconds = 20.0;

int giveUpWaiting(http_t* /*http*/, void* /*data*/) { return 0; }

}  // namespace

std::string printServerAddress() { return cupsServer(); }

PrintServerConnection connectToPrintServer() {
    const std::string server = printServerAddress();
    http_t* http = httpConnect2(server.c_str(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                kConnectTimeoutMs, nullptr);
    // libcups keeps no useful cause for a failed connection: name the server.
    if (http == nullptr) throwUtf8Message("Unable to connect to the print server \"" + server + "\"");
    httpSetTimeout(http, kAnswerTimeoutSeconds, giveUpWaiting, nullptr);
    return PrintServerConnection(http);
}

void throwNotAnswering() {
    throwUtf8Message("The print server \"" + printServerAddress() + "\" does not answer");
}

void throwUtf8Message(const std::string& utf8Message) { throw Error(utf8ToGbk(utf8Message)); }

}  // namespace bp
