#pragma once
// A small HTTP/1.1 client on libcurl, standing in for the platform's HTTP client: HEAD,
// GET into a sink with one progress notification per receive, the answer's content
// length, and a Disconnect that may be called from any thread.
//
// One client per thread: everything but Disconnect() must be called from the thread that
// uses the client. Requests reuse the connection the server left open. Requests carry
// exactly Host, Accept, User-Agent and (on GET) the cookies that earlier answers set and
// that match the URL. Redirects are never followed: any answer outside 2xx fails.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class Transport;
class MemorySink;

class HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  static constexpr const char* kDefaultUserAgent = "Mozilla/3.0 (compatible; Indy Library)";

  // The transport whose settings the next requests use; not owned, must outlive them.
  void setTransport(Transport* transport) { transport_ = transport; }
  std::string UserAgent = kDefaultUserAgent;
  // Called on the client's thread once per receive of body bytes with the cumulative
  // count of body bytes delivered so far (raw, chunk framing included), after those bytes
  // have been written into the sink. An exception it throws ends the request with
  // HttpError::Kind::Callback.
  std::function<void(int64_t workCount)> OnWork;

  // Every later request connects to this numeric IPv4 or IPv6 address whatever the URL's
  // name resolves to (the URL's name still goes in the Host line and in TLS). Empty: resolve.
  void pinAddress(const std::string& address);

  // Sends a HEAD request and reads the answer's head. Throws HttpError on failure.
  void Head(const std::string& url);
  // Sends a GET request and writes the body into the sink at its position. Throws HttpError.
  void Get(const std::string& url, MemorySink& sink);
  // Content-Length of the last answer: -1 when absent or not a decimal number.
  int64_t ContentLength() const { return contentLength_; }
  // The TCP handshake of the last request's connection in microseconds, name lookup left
  // out: one round trip to the server. -1 when the request reused an open connection, never
  // got one, or had to send its SYN again (that times a loss, not a round trip).
  int64_t HandshakeMicros() const;
  // Bytes that have reached this machine on the connection and wait in the kernel for the
  // client to read them; 0 when there is no connection or it cannot be told. From OnWork,
  // the bytes delivered plus these are what the line has carried so far, however late the
  // client's thread got to read them.
  int64_t QueuedBytes() const;
  // The numeric address and port the last request connected to (empty, 0 when none).
  std::string PeerAddress() const;
  int PeerPort() const;

  // Thread-safe. Closes the connection: a request in progress fails at once, and so does
  // every later request of this client.
  void Disconnect();

  static int64_t alive();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Transport* transport_ = nullptr;
  int64_t contentLength_ = -1;
};
