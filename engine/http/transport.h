#pragma once
// The two transports an HttpClient can be given. A transport is a bundle of connection
// settings; the client owns the connection itself. The plain transport refuses https URLs
// before any traffic; the TLS transport carries https (verifying the server's chain against
// the system's roots and its name against the URL's host) and plain http alike.

#include <cstdint>
#include <string>

class Transport {
 public:
  virtual ~Transport();
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;

  int32_t RecvBufferSize = 32768;  // bytes asked of one receive
  int32_t ConnectTimeout = 0;      // ms for DNS + TCP (+ TLS handshake); 0: no limit
  int32_t ReadTimeout = 0;         // ms of silence allowed at any wait; 0: no limit
  // ms from sending a request to the end of its answer's head (1xx answers included).
  // Silence alone cannot catch a server that trickles header lines or 1xx answers.
  int32_t HeadTimeout = 30000;

  virtual bool carriesTls() const = 0;

  // Objects alive right now, for tests that check each one is released exactly once.
  static int64_t alive();

 protected:
  Transport();
};

class PlainTransport final : public Transport {
 public:
  bool carriesTls() const override { return false; }
};

class TlsTransport final : public Transport {
 public:
  TlsTransport() = default;
  // A CA file trusted instead of the system's roots. Only tests set it, for their own test
  // CA; verification itself can never be turned off.
  explicit TlsTransport(std::string caFile) : caFile_(std::move(caFile)) {}
  bool carriesTls() const override { return true; }
  const std::string& caFile() const { return caFile_; }

 private:
  std::string caFile_;
};
