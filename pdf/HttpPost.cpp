/*
 * Sends one POST over a plain TCP socket and returns the body of the answer. The URL is split into
 * host, port and path, the host's addresses are tried in turn, the request is written whole, and
 * the answer is read until the server closes. Only then are the status line and the header end
 * looked for. Failures along the way go through one function that throws with the service and URL
 * named. The socket lives in an owner that closes it on every way out.
 */
#include "pdf/HttpPost.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>

#include "text/Error.h"
#include "text/SystemMessage.h"

namespace bp::pdf {
namespace {

constexpr std::string_view kScheme = "http://";
// A service that takes longer stalls the batch: the job fails instead.
constexpr int kTimeoutSeconds = 30;
// Time-stamp tokens and OCSP responses are a few kilobytes.
constexpr std::size_t kMostAnswerBytes = 1 << 20;

struct Address {
    std::string host, port = "80", path = "/";
};

std::optional<Address> addressOf(std::string_view url) {
    if (!url.starts_with(kScheme)) return std::nullopt;
    url.remove_prefix(kScheme.size());
    Address address;
    const std::size_t slash = url.find('/');
    if (slash != std::string_view::npos) address.path = std::string(url.substr(slash));
    // The path is cut off first, so a colon in it is not taken for a port. With no slash,
    // substr(0, npos) keeps everything.
    std::string_view authority = url.substr(0, slash);
    if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
        address.port = std::string(authority.substr(colon + 1));
        authority = authority.substr(0, colon);
        if (address.port.empty() || address.port.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
    }
    address.host = std::string(authority);
    // Host and path are written into the request head, where a space would split the request line
    // and a line break would begin a new header. An "@" would mean user information, which is not
    // supported.
    const bool clean = address.path.find_first_of(" \r\n") == std::string::npos &&
                       address.host.find_first_of(" \r\n@") == std::string::npos;
    if (address.host.empty() || !clean) return std::nullopt;
    return address;
}

class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    // A descriptor of -1 from a failed socket() is held too, and is not closed.
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

struct AddrInfoDeleter {
    void operator()(addrinfo* info) const { ::freeaddrinfo(info); }
};

[[noreturn]] void cannotReach(const HttpRequest& request, const std::string& reason) {
    throw Error("Cannot reach " + std::string(request.service) + " " + std::string(request.url) + ": " +
                reason);
}

// Returns the first address that accepts a connection; when none does, the error reports the last
// connect failure.
std::unique_ptr<Socket> connectTo(const Address& address, const HttpRequest& request) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // getaddrinfo returns its own error codes, which gai_strerror words; errno does not carry
    // them.
    if (const int error = ::getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &found);
        error != 0)
        cannotReach(request, ::gai_strerror(error));
    const std::unique_ptr<addrinfo, AddrInfoDeleter> list(found);
    // Used when no address got as far as connect.
    int lastError = ECONNREFUSED;
    const timeval timeout{kTimeoutSeconds, 0};
    for (const addrinfo* at = list.get(); at; at = at->ai_next) {
        auto socket = std::make_unique<Socket>(::socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, 0));
        // The host may lack this address family; the next entry can still work.
        if (socket->fd() < 0) continue;
        ::setsockopt(socket->fd(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        ::setsockopt(socket->fd(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        // The timeouts are set before this call because on Linux the send timeout also bounds
        // connect.
        if (::connect(socket->fd(), at->ai_addr, at->ai_addrlen) == 0) return socket;
        // Saved at once: closing the socket at the end of this round may change errno.
        lastError = errno;
    }
    cannotReach(request, systemMessage(lastError));
}

void sendAll(const Socket& socket, std::string_view bytes, const HttpRequest& request) {
    while (!bytes.empty()) {
        // send may take only part of the bytes, so the loop drops what went out and continues.
        // MSG_NOSIGNAL turns a connection closed by the peer into an error instead of a SIGPIPE
        // that would end the process.
        const ssize_t sent = ::send(socket.fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) cannotReach(request, systemMessage(errno));
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

// The whole answer: an HTTP/1.0 server closes the connection after it.
std::string receiveAll(const Socket& socket, const HttpRequest& request) {
    std::string answer;
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::recv(socket.fd(), buffer, sizeof buffer, 0);
        // A signal interrupted the wait before any byte came; the read is repeated.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) cannotReach(request, systemMessage(errno));
        if (got == 0) return answer;
        answer.append(buffer, static_cast<std::size_t>(got));
        // Checked after each read, so the buffer passes the limit by at most one read of 8192
        // bytes before the request fails.
        if (answer.size() > kMostAnswerBytes) cannotReach(request, "the answer is larger than 1 MB");
    }
}

std::string bodyOf(const std::string& answer, const HttpRequest& request) {
    const std::size_t lineEnd = answer.find("\r\n");
    const std::size_t headEnd = answer.find("\r\n\r\n");
    if (!answer.starts_with("HTTP/1.") || lineEnd == std::string::npos || headEnd == std::string::npos)
        cannotReach(request, "the answer is no HTTP");
    const std::string statusLine = answer.substr(0, lineEnd);
    const std::size_t space = statusLine.find(' ');
    // In "HTTP/1.1 200 OK" the space is at 8 and the code is compared from 9. Other codes fail,
    // redirects and other 2xx answers included.
    if (space == std::string::npos || statusLine.compare(space + 1, 3, "200") != 0)
        cannotReach(request, "it answered \"" + statusLine + "\"");
    return answer.substr(headEnd + 4);
}

}  // namespace

bool isHttpUrl(std::string_view url) { return addressOf(url).has_value(); }

std::string httpPost(const HttpRequest& request) {
    const auto address = addressOf(request.url);
    if (!address) cannotReach(request, "only http:// URLs are taken");
    const std::unique_ptr<Socket> socket = connectTo(*address, request);
    // Asking in HTTP/1.0 keeps the server from sending a chunked body, which bodyOf would not
    // decode. Content-Length tells the server where the body ends while the connection stays open
    // for the answer.
    std::string message = "POST " + address->path + " HTTP/1.0\r\nHost: " + address->host +
                          "\r\nContent-Type: " + std::string(request.contentType) +
                          "\r\nContent-Length: " + std::to_string(request.body.size()) +
                          "\r\nConnection: close\r\n\r\n";
    // Appended by length, so zero bytes in a binary body are kept.
    message.append(request.body);
    sendAll(*socket, message, request);
    return bodyOf(receiveAll(*socket, request), request);
}

}  // namespace bp::pdf
