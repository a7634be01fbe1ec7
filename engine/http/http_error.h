#pragma once
// The error an HttpClient request raises on any failure.

#include <stdexcept>
#include <string>

class HttpError : public std::runtime_error {
 public:
  enum class Kind {
    Unsupported,   // an https URL on the plain transport, or a URL that is not http(s)
    Resolve,       // the host name could not be resolved
    Connect,       // refused, unreachable, or the connect time-out ran out
    Timeout,       // the read time-out ran out
    Tls,           // handshake or certificate verification failed
    Status,        // an answer outside 2xx (redirects included; never followed)
    Protocol,      // a malformed answer, or the connection ended before the answer did
    Disconnected,  // Disconnect() was called
    Callback,      // the progress handler threw; the original exception is nested
  };
  HttpError(Kind kind, std::string what, long status = 0)
      : std::runtime_error(std::move(what)), kind_(kind), status_(status) {}
  Kind kind() const { return kind_; }
  long status() const { return status_; }  // the HTTP status for Kind::Status

 private:
  Kind kind_;
  long status_;
};
