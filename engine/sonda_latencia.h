#pragma once
// Round trips to the test server while the downloads fill the link. Every `periodoMs` a new
// TCP connection is opened to the server's own address and port (the ones the check
// reached), whether or not the ones before have finished, and timed from connect() to its
// completion: one round trip, SYN out and SYN-ACK back, through whatever queue the
// downloads have built on the way. It is closed at once, without a request. A connection of its own rather
// than the downloads' sockets: on a receiving socket the kernel's smoothed RTT says little, and a handshake
// is what an independent probe beside the program would time as well.
//
// Until the run's first body byte (`marcas`) it probes every kPeriodoReposoMs, up to
// kSondasReposo times, so that the latency at rest is a median of several handshakes too.
// A handshake whose SYN or SYN-ACK had to be sent again (TCP_INFO's retransmission count)
// is a loss, not a round trip, and gives no sample.
//
// Runs on a thread of its own, owned by the run controller: Start(), then Para() or the
// destructor stops and joins it within milliseconds, also in the middle of a probe.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct MarcasRun;

class SondaLatencia {
 public:
  struct Muestra {
    int64_t t = 0;     // ms on the engine's clock, when the probe began
    int64_t fin = 0;   // and when its handshake completed
    double rttMs = 0;  // the handshake's round trip
  };

  // `direccion` is a numeric IPv4 or IPv6 address. A probe that has not connected within
  // `esperaMaxMs` gives no sample (a lost SYN would otherwise read as a round trip).
  // `marcas` (may be null: no probes at rest) must outlive the probe.
  SondaLatencia(std::string direccion, int puerto, int64_t periodoMs = 500, int64_t esperaMaxMs = 3000,
                std::function<int64_t()> reloj = {}, const MarcasRun* marcas = nullptr);
  ~SondaLatencia();
  SondaLatencia(const SondaLatencia&) = delete;
  SondaLatencia& operator=(const SondaLatencia&) = delete;

  void Start();
  void Para();

  // Every sample so far, in the order taken. Any thread.
  std::vector<Muestra> muestras() const;

  static constexpr int64_t kPeriodoReposoMs = 25;
  static constexpr int kSondasReposo = 8;

 private:
  void bucle();
  int64_t ahora() const;

  std::string direccion_;
  int puerto_;
  int64_t periodoMs_;
  int64_t esperaMaxMs_;
  std::function<int64_t()> reloj_;
  const MarcasRun* marcas_;
  int despertador_ = -1;  // eventfd: Para() wakes the thread from any wait
  std::atomic<bool> parada_{false};
  mutable std::mutex mutex_;
  std::vector<Muestra> muestras_;
  std::thread hilo_;
};
