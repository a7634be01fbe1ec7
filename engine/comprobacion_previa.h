#pragma once
// The check before a run: one HEAD for the confirmed server's test file. It runs on a
// thread of its own so that the window keeps painting and answering while a dead server
// runs out the connect time-out (5 s) or a trickling one the head time-out (30 s); the run
// controller waits for it in a loop that keeps handling the UI thread's events.
//
// Ownership: the run controller creates it, starts it and destroys it; destruction waits
// for the thread. The HTTP client and both transports live on that thread only.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class HttpClient;

class ComprobacionPrevia {
 public:
  struct Entorno {
    std::string url;
    bool tls = false;                  // the confirmed row is the TLS one
    std::string caBundle;              // tests only: their own CA
    std::function<void()> alTerminar;  // after terminada(): wakes the UI thread
  };

  explicit ComprobacionPrevia(Entorno entorno);
  ~ComprobacionPrevia();
  ComprobacionPrevia(const ComprobacionPrevia&) = delete;
  ComprobacionPrevia& operator=(const ComprobacionPrevia&) = delete;

  void Start();
  // Thread-safe: cuts the request short (it then fails), also before it has begun.
  void Abandona();

  // Once terminada() is true, superada() says whether the server answered with a 2xx.
  bool terminada() const { return terminada_.load(); }
  bool superada() const { return superada_.load(); }

  // The connection a passed check made, once terminada(): its TCP handshake (one round
  // trip to the server on a link at rest, -1 when unknown) and the numeric address and
  // port it reached (empty, 0 when unknown).
  struct Conexion {
    int64_t handshakeUs = -1;
    std::string direccion;
    int puerto = 0;
  };
  const Conexion& conexion() const { return conexion_; }

 private:
  void comprueba();

  Entorno entorno_;
  std::mutex mutex_;  // guards web_ against Abandona
  HttpClient* web_ = nullptr;
  Conexion conexion_;  // written by the thread before terminada_
  std::atomic<bool> abandonada_{false};
  std::atomic<bool> superada_{false};
  std::atomic<bool> terminada_{false};
  std::thread hilo_;
};
