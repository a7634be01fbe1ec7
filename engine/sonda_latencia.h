#pragma once
// Round trips to the test server while the downloads fill the link. Every `periodoMs` a new
// TCP connection is opened to the server's own address and port (the ones the check
// reached), whether or not the ones before have finished, and timed from connect() to its
// completion: one round trip, SYN out and SYN-ACK back, through whatever queue the
// downloads have built on the way. It is closed at once, without a request. A connection of its own rather
// than the downloads' sockets: on a receiving socket the kernel's smoothed RTT says little, and a handshake
// is what an independent probe beside the program would time as well.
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

class SondaLatencia {
 public:
  struct Muestra {
    int64_t t = 0;     // ms on the engine's clock, when the probe began
    double rttMs = 0;  // the handshake's round trip
  };

  // `direccion` is a numeric IPv4 or IPv6 address. A probe that has not connected within
  // `esperaMaxMs` gives no sample (a lost SYN would otherwise read as a round trip).
  SondaLatencia(std::string direccion, int puerto, int64_t periodoMs = 500, int64_t esperaMaxMs = 3000,
                std::function<int64_t()> reloj = {});
  ~SondaLatencia();
  SondaLatencia(const SondaLatencia&) = delete;
  SondaLatencia& operator=(const SondaLatencia&) = delete;

  void Start();
  void Para();

  // Every sample so far, in the order taken. Any thread.
  std::vector<Muestra> muestras() const;
  // The median round trip of the samples taken from `desdeMs` on (the mean of the middle
  // two for an even count); -1 when there is none. Any thread.
  double medianaDesde(int64_t desdeMs) const;

 private:
  void bucle();
  int64_t ahora() const;

  std::string direccion_;
  int puerto_;
  int64_t periodoMs_;
  int64_t esperaMaxMs_;
  std::function<int64_t()> reloj_;
  int despertador_ = -1;  // eventfd: Para() wakes the thread from any wait
  std::atomic<bool> parada_{false};
  mutable std::mutex mutex_;
  std::vector<Muestra> muestras_;
  std::thread hilo_;
};
