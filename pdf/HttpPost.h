#pragma once
// A small HTTP/1.0 client for the services a long-lived signature asks (a time-stamping
// authority, an OCSP responder): one POST, the answer's body. http:// only; what the service
// answers is outside input, for the caller to check.
#include <string>
#include <string_view>

namespace bp::pdf {

struct HttpRequest {
    std::string_view url;          // http://host[:port]/path
    std::string_view contentType;  // of body
    std::string_view body;
    std::string_view service;  // names the service in messages: "the time-stamping authority"
};

// The body of a 200 answer. Throws bp::Error "Cannot reach <service> <url>: <reason>" when the
// URL is not http://, the service cannot be reached in time, or answers anything else.
std::string httpPost(const HttpRequest& request);

// Whether a URL is one httpPost takes; the command line is checked with it.
bool isHttpUrl(std::string_view url);

}  // namespace bp::pdf
