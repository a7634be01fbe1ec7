#include "http_client.h"

#include <curl/curl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "cookies.h"
#include "http_error.h"
#include "memory_sink.h"
#include "transport.h"

// How a request runs: one easy handle inside one multi handle, both living as long as the
// client, so the connection cache survives from the HEAD to the GET. We drive the multi
// handle with our own poll loop because that is the only way to get a read time-out that
// means "this many ms of silence" (libcurl's low-speed limit averages over whole seconds)
// and a cancel that takes effect at once from another thread (curl_multi_wakeup).
//
// Progress: libcurl hands the body to the write callback in pieces of at most 16 KiB, but
// with VERBOSE on its debug callback sees one CURLINFO_DATA_IN per receive from the
// connection. A DATA_IN therefore closes the previous receive (whose pieces have all been
// written by then), and the end of a perform pass closes the last one: that is where the
// one-notification-per-receive progress events are raised.

namespace {

std::atomic<int64_t> g_alive{0};

constexpr const char* kAccept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";

int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct UrlParts {
  std::string scheme, host, hostHeader, path, port;
};

// Splits the URL the way the request line and the Host header need it. Throws HttpError.
UrlParts parseUrl(const std::string& url) {
  CURLU* u = curl_url();
  if (!u) throw std::bad_alloc();
  UrlParts p;
  auto get = [u](CURLUPart part, std::string& out, unsigned flags = 0) {
    char* v = nullptr;
    if (curl_url_get(u, part, &v, flags) != CURLUE_OK) return false;
    out = v;
    curl_free(v);
    return true;
  };
  std::string port;
  const bool ok = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
                  get(CURLUPART_SCHEME, p.scheme) && get(CURLUPART_HOST, p.host) &&
                  get(CURLUPART_PATH, p.path);
  get(CURLUPART_PORT, port);  // only present when the URL names one
  std::string query;
  if (ok && get(CURLUPART_QUERY, query)) p.path += "?" + query;
  curl_url_cleanup(u);
  if (!ok || (p.scheme != "http" && p.scheme != "https"))
    throw HttpError(HttpError::Kind::Unsupported, "unsupported URL");
  const std::string defaultPort = p.scheme == "https" ? "443" : "80";
  p.hostHeader = p.host + (port.empty() || port == defaultPort ? "" : ":" + port);
  p.port = port.empty() ? defaultPort : port;
  for (auto& ch : p.host) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (p.host.size() > 1 && p.host.front() == '[') p.host = p.host.substr(1, p.host.size() - 2);
  return p;
}

std::string trim(std::string s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  const auto e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// A decimal number that fits a signed 64-bit integer, or -1.
int64_t parseLength(const std::string& v) {
  if (v.empty() || v.size() > 19) return -1;
  int64_t n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return -1;
    const int d = c - '0';
    if (n > (INT64_MAX - d) / 10) return -1;
    n = n * 10 + d;
  }
  return n;
}

}  // namespace

struct HttpClient::Impl {
  CURL* easy = nullptr;
  CURLM* multi = nullptr;
  std::mutex multiMutex;  // Disconnect() on another thread vs. teardown of `multi`
  std::atomic<bool> disconnected{false};

  // State of the request in progress; touched only on the client's thread.
  HttpClient* owner = nullptr;
  MemorySink* sink = nullptr;
  int64_t readTimeoutMs = 0;
  int64_t deadline = 0;  // 0: no read deadline running
  int64_t headTimeoutMs = 0;
  int64_t headDeadline = 0;  // 0: not waiting for a head
  bool statusFailed = false;
  long failedStatus = 0;
  bool malformed = false;
  bool headComplete = false;         // the final answer's head reached its empty line
  std::vector<std::string> lengths;  // Content-Length values of the current header block
  int64_t delivered = 0;             // body bytes written into the sink
  bool receiveOpen = false;          // a receive whose notification is still due
  bool notifying = false;            // only a GET's body raises progress events
  std::exception_ptr callbackError;
  // What the last request's connection was: see HttpClient::HandshakeMicros.
  int64_t handshakeUs = -1;
  bool handshakeResent = false;               // the new connection's SYN (or SYN-ACK) went twice
  curl_socket_t newSocket = CURL_SOCKET_BAD;  // opened for this request, not yet looked at
  // The sockets libcurl holds open, oldest first. The newest is the connection in use: a new
  // one is opened only when the last cannot carry the request, and the loser of a race of
  // address families is closed. (libcurl names its active socket only after a transfer.)
  std::vector<curl_socket_t> openSockets;
  std::string pinned;  // the one address every request connects to; empty: resolve
  std::string peerAddress;
  int peerPort = 0;

  void readConnection() {
    long connects = 0;
    curl_off_t connectUs = 0, lookupUs = 0;
    curl_easy_getinfo(easy, CURLINFO_NUM_CONNECTS, &connects);
    curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connectUs);
    curl_easy_getinfo(easy, CURLINFO_NAMELOOKUP_TIME_T, &lookupUs);
    handshakeUs =
        connects > 0 && connectUs > 0 && !handshakeResent ? std::max<int64_t>(0, connectUs - lookupUs) : -1;
    char* ip = nullptr;
    long port = 0;
    peerAddress = curl_easy_getinfo(easy, CURLINFO_PRIMARY_IP, &ip) == CURLE_OK && ip ? ip : "";
    curl_easy_getinfo(easy, CURLINFO_PRIMARY_PORT, &port);
    peerPort = static_cast<int>(port);
  }

  void restartDeadline() {
    if (readTimeoutMs > 0) deadline = nowMs() + readTimeoutMs;
  }

  // Raises the progress event for the receive that just ended.
  void closeReceive() {
    if (!receiveOpen) return;
    receiveOpen = false;
    if (!notifying || !owner->OnWork || callbackError) return;
    try {
      owner->OnWork(delivered);
    } catch (...) {
      callbackError = std::current_exception();
    }
    // The handler may wait a long time for the UI thread; that is not silence of the
    // connection, which nobody was reading meanwhile. The deadline starts again now.
    restartDeadline();
  }

  bool mustStop() const { return disconnected.load() || callbackError || statusFailed || malformed; }

  static int sockopt(void* p, curl_socket_t fd, curlsocktype) {
    static_cast<Impl*>(p)->newSocket = fd;
    static_cast<Impl*>(p)->openSockets.push_back(fd);
    return CURL_SOCKOPT_OK;
  }

  static int closeSocket(void* p, curl_socket_t fd) {
    auto& open = static_cast<Impl*>(p)->openSockets;
    open.erase(std::remove(open.begin(), open.end(), fd), open.end());
    return close(fd);
  }

  static int prereq(void* p, char*, char*, int, int) {
    auto* self = static_cast<Impl*>(p);
    // Right after the handshake, before the request adds segments of its own: a lost SYN
    // or SYN-ACK makes the handshake time a loss and its recovery, not a round trip.
    // (libcurl names no active socket yet at this point: the one it opened last is it.)
    tcp_info info{};
    socklen_t len = sizeof info;
    self->handshakeResent = self->newSocket != CURL_SOCKET_BAD &&
                            getsockopt(self->newSocket, IPPROTO_TCP, TCP_INFO, &info, &len) == 0 &&
                            info.tcpi_total_retrans > 0;
    self->newSocket = CURL_SOCKET_BAD;
    self->restartDeadline();
    if (self->headTimeoutMs > 0) self->headDeadline = nowMs() + self->headTimeoutMs;
    return CURL_PREREQFUNC_OK;
  }

  static size_t header(char* data, size_t size, size_t n, void* p) {
    auto* self = static_cast<Impl*>(p);
    const size_t len = size * n;
    self->restartDeadline();
    if (self->mustStop()) return 0;
    const std::string line(data, len);
    if (line.rfind("HTTP/", 0) == 0) {
      self->lengths.clear();  // a new block: an earlier 1xx block's headers do not count
      self->headComplete = false;
    } else if (line == "\r\n" || line == "\n") {
      long code = 0;
      curl_easy_getinfo(self->easy, CURLINFO_RESPONSE_CODE, &code);
      if (code >= 100 && code < 200 && code != 101) return len;  // informational: skipped
      if (code < 200 || code > 299) {
        self->statusFailed = true;
        self->failedStatus = code;
        return 0;
      }
      // A body whose length is not one plain decimal number has no end we can trust (libcurl
      // reads "0x64" as 0 and "100, 100" as 100): a malformed answer. A HEAD answer has no
      // body, so there such a length only makes the size unknown.
      if (self->notifying) {
        for (const auto& v : self->lengths) {
          if (v != self->lengths.front() || v.empty() ||
              v.find_first_not_of("0123456789") != std::string::npos) {
            self->malformed = true;
            return 0;
          }
        }
      }
      self->headComplete = true;
      self->headDeadline = 0;
    } else {
      const auto colon = line.find(':');
      if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        for (auto& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (name == "content-length") self->lengths.push_back(trim(line.substr(colon + 1)));
      }
    }
    return len;
  }

  static size_t write(char* data, size_t size, size_t n, void* p) {
    auto* self = static_cast<Impl*>(p);
    const size_t len = size * n;
    self->restartDeadline();
    if (self->mustStop()) return CURL_WRITEFUNC_ERROR;
    if (self->sink) self->sink->write(data, len);
    self->delivered += static_cast<int64_t>(len);
    return len;
  }

  static int debug(CURL*, curl_infotype type, char*, size_t, void* p) {
    if (type == CURLINFO_DATA_IN) {
      auto* self = static_cast<Impl*>(p);
      self->restartDeadline();
      self->closeReceive();
      self->receiveOpen = true;
    }
    return 0;
  }

  // Repeated identical values are one length; values that disagree give none.
  int64_t contentLength() const {
    for (const auto& v : lengths)
      if (v != lengths.front()) return -1;
    return lengths.empty() ? -1 : parseLength(lengths.front());
  }

  void run(const std::string& url, Transport* transport, const std::string& userAgent, bool get,
           const std::string& cookie);
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
  ++g_alive;
  impl_->owner = this;
  impl_->easy = curl_easy_init();
  impl_->multi = curl_multi_init();
  if (!impl_->easy || !impl_->multi) {
    if (impl_->easy) curl_easy_cleanup(impl_->easy);
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
    --g_alive;
    throw std::bad_alloc();
  }
  CURL* e = impl_->easy;
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // A hung resolver thread must not hold up a cancel or a time-out.
  curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
  curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  // Proxies from the environment would change what the test server sees and measure the
  // proxy instead: the test talks to the server directly.
  curl_easy_setopt(e, CURLOPT_PROXY, "");
  curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");  // cookie engine on, store in memory only
  // Chunked bodies are delivered and counted raw, chunk-size lines included.
  curl_easy_setopt(e, CURLOPT_HTTP_TRANSFER_DECODING, 0L);
  curl_easy_setopt(e, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, &Impl::debug);
  curl_easy_setopt(e, CURLOPT_DEBUGDATA, impl_.get());
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::header);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, impl_.get());
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::write);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, impl_.get());
  curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &Impl::prereq);
  curl_easy_setopt(e, CURLOPT_PREREQDATA, impl_.get());
  curl_easy_setopt(e, CURLOPT_SOCKOPTFUNCTION, &Impl::sockopt);
  curl_easy_setopt(e, CURLOPT_SOCKOPTDATA, impl_.get());
  curl_easy_setopt(e, CURLOPT_CLOSESOCKETFUNCTION, &Impl::closeSocket);
  curl_easy_setopt(e, CURLOPT_CLOSESOCKETDATA, impl_.get());
}

HttpClient::~HttpClient() {
  CURLM* multi = nullptr;
  {
    std::lock_guard lock(impl_->multiMutex);
    multi = impl_->multi;
    impl_->multi = nullptr;
  }
  curl_multi_cleanup(multi);
  curl_easy_cleanup(impl_->easy);
  --g_alive;
}

void HttpClient::pinAddress(const std::string& address) {
  impl_->pinned = address;
}

int64_t HttpClient::HandshakeMicros() const {
  return impl_->handshakeUs;
}

int64_t HttpClient::QueuedBytes() const {
  int n = 0;
  if (impl_->openSockets.empty() || ioctl(impl_->openSockets.back(), SIOCINQ, &n) != 0) return 0;
  return std::max(0, n);
}

std::string HttpClient::PeerAddress() const {
  return impl_->peerAddress;
}

int HttpClient::PeerPort() const {
  return impl_->peerPort;
}

int64_t HttpClient::alive() {
  return g_alive.load();
}

void HttpClient::Disconnect() {
  impl_->disconnected = true;
  std::lock_guard lock(impl_->multiMutex);
  if (impl_->multi) curl_multi_wakeup(impl_->multi);
}

void HttpClient::Head(const std::string& url) {
  contentLength_ = -1;
  impl_->sink = nullptr;
  impl_->run(url, transport_, UserAgent, false, std::string());
  contentLength_ = impl_->contentLength();
}

void HttpClient::Get(const std::string& url, MemorySink& sink) {
  contentLength_ = -1;
  // The cookies of earlier answers that match this URL, as our own header line after
  // Accept and User-Agent; the engine's store is then emptied so it adds no line of its own.
  std::string cookie;
  {
    const UrlParts parts = parseUrl(url);
    curl_slist* store = nullptr;
    std::vector<std::string> lines;
    if (curl_easy_getinfo(impl_->easy, CURLINFO_COOKIELIST, &store) == CURLE_OK) {
      for (curl_slist* s = store; s; s = s->next) lines.emplace_back(s->data);
      curl_slist_free_all(store);
    }
    cookie = lineaCookie(lines, {parts.host, parts.path, parts.scheme == "https"}, std::time(nullptr));
    curl_easy_setopt(impl_->easy, CURLOPT_COOKIELIST, "ALL");
  }
  impl_->sink = &sink;
  impl_->run(url, transport_, UserAgent, true, cookie);
  contentLength_ = impl_->contentLength();
}

void HttpClient::Impl::run(const std::string& url, Transport* transport, const std::string& userAgent,
                           bool get, const std::string& cookie) {
  handshakeUs = -1;
  handshakeResent = false;
  newSocket = CURL_SOCKET_BAD;
  peerAddress.clear();
  peerPort = 0;
  if (disconnected) throw HttpError(HttpError::Kind::Disconnected, "disconnected");
  if (!transport) throw HttpError(HttpError::Kind::Unsupported, "no transport");
  const UrlParts parts = parseUrl(url);
  // The plain transport cannot speak TLS: refuse before any traffic.
  if (parts.scheme == "https" && !transport->carriesTls())
    throw HttpError(HttpError::Kind::Unsupported, "https on the plain transport");

  statusFailed = false;
  failedStatus = 0;
  malformed = false;
  headComplete = false;
  lengths.clear();
  delivered = 0;
  receiveOpen = false;
  notifying = get;
  callbackError = nullptr;
  readTimeoutMs = transport->ReadTimeout;
  deadline = 0;
  headTimeoutMs = transport->HeadTimeout;
  headDeadline = 0;

  curl_slist* headers = nullptr;
  auto add = [&headers](const std::string& h) {
    curl_slist* n = curl_slist_append(headers, h.c_str());
    if (!n) throw std::bad_alloc();
    headers = n;
  };
  try {
    add("Host: " + parts.hostHeader);
    add(std::string("Accept: ") + kAccept);
    add("User-Agent: " + userAgent);
    if (!cookie.empty()) add("Cookie: " + cookie);
    // libcurl would otherwise add a Pragma or Expect line in some cases.
    add("Expect:");
  } catch (...) {
    curl_slist_free_all(headers);
    throw;
  }

  // The name resolves to the pinned address only, so that all of a run's connections meet
  // the same server and the same queue.
  curl_slist* resolve = nullptr;
  if (!pinned.empty()) {
    const std::string address = pinned.find(':') != std::string::npos ? "[" + pinned + "]" : pinned;
    resolve = curl_slist_append(nullptr, (parts.host + ":" + parts.port + ":" + address).c_str());
    if (!resolve) {
      curl_slist_free_all(headers);
      throw std::bad_alloc();
    }
  }
  CURL* e = easy;
  curl_easy_setopt(e, CURLOPT_RESOLVE, resolve);
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, transport->carriesTls() ? "http,https" : "http");
  curl_easy_setopt(e, CURLOPT_BUFFERSIZE, static_cast<long>(transport->RecvBufferSize));
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(transport->ConnectTimeout));
  if (auto* tls = dynamic_cast<TlsTransport*>(transport); tls && !tls->caFile().empty())
    curl_easy_setopt(e, CURLOPT_CAINFO, tls->caFile().c_str());
  // libcurl refuses a HEAD answer whose Content-Length is not a number, yet such an answer
  // is a success whose size is unknown: for a HEAD the length is ours to read.
  curl_easy_setopt(e, CURLOPT_IGNORE_CONTENT_LENGTH, get ? 0L : 1L);
  if (get) {
    curl_easy_setopt(e, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  }

  curl_multi_add_handle(multi, e);
  CURLcode result = CURLE_OK;
  bool done = false;
  bool timedOut = false;
  while (!done) {
    int running = 0;
    curl_multi_perform(multi, &running);
    closeReceive();
    int queued = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &queued)) {
      if (m->msg == CURLMSG_DONE) {
        result = m->data.result;
        done = true;
      }
    }
    if (done || mustStop()) break;
    int64_t wait = 1000;
    for (const int64_t d : {deadline, headDeadline}) {
      if (d == 0) continue;
      const int64_t left = d - nowMs();
      if (left <= 0) timedOut = true;
      wait = std::min(wait, left);
    }
    if (timedOut) break;
    curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait), nullptr);
  }
  readConnection();
  curl_multi_remove_handle(multi, e);
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, nullptr);
  curl_slist_free_all(headers);
  curl_easy_setopt(e, CURLOPT_RESOLVE, nullptr);
  curl_slist_free_all(resolve);
  sink = nullptr;

  if (callbackError) {
    try {
      std::rethrow_exception(callbackError);
    } catch (...) {
      std::throw_with_nested(HttpError(HttpError::Kind::Callback, "progress handler failed"));
    }
  }
  if (disconnected) throw HttpError(HttpError::Kind::Disconnected, "disconnected");
  if (statusFailed)
    throw HttpError(HttpError::Kind::Status, "HTTP status " + std::to_string(failedStatus), failedStatus);
  if (malformed) throw HttpError(HttpError::Kind::Protocol, "conflicting Content-Length");
  if (timedOut) throw HttpError(HttpError::Kind::Timeout, "read time-out");
  if (!done) throw HttpError(HttpError::Kind::Protocol, "transfer stopped");
  switch (result) {
    case CURLE_OK:
      // libcurl takes a connection closed inside the head as the end of a bodiless answer.
      if (!headComplete) throw HttpError(HttpError::Kind::Protocol, "answer ended inside its head");
      return;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      throw HttpError(HttpError::Kind::Unsupported, curl_easy_strerror(result));
    case CURLE_COULDNT_RESOLVE_HOST:
      throw HttpError(HttpError::Kind::Resolve, curl_easy_strerror(result));
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
      throw HttpError(HttpError::Kind::Connect, curl_easy_strerror(result));
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
      throw HttpError(HttpError::Kind::Tls, curl_easy_strerror(result));
    default:
      throw HttpError(HttpError::Kind::Protocol, curl_easy_strerror(result));
  }
}
