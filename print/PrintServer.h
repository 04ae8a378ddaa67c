#pragma once
// The connection to the print server CUPS names (CUPS_SERVER, client.conf, or the local one).
#include <cups/cups.h>

#include <memory>
#include <string>

namespace bp {

struct HttpCloser {
    void operator()(http_t* http) const { httpClose(http); }
};
using PrintServerConnection = std::unique_ptr<http_t, HttpCloser>;

// The server's address as CUPS names it: a host name or a socket path.
std::string printServerAddress();

// Throws bp::Error naming the server when it cannot be reached. A request on the connection that
// gets no answer within a limit fails instead of waiting on.
PrintServerConnection connectToPrintServer();

// A server reached that gave no answer in time, or broke the connection.
[[noreturn]] void throwNotAnswering();

// bp::Error carrying a UTF-8 message (CUPS's, or the system's) as GBK.
[[noreturn]] void throwUtf8Message(const std::string& utf8Message);

}  // namespace bp
