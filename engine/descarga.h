#pragma once
// A download worker: one measured download of the test file on a thread of its own. It
// asks for the file's size (HEAD), then GETs the file into a scratch sink, keeping its mean
// rate (kbit/s), progress (percent) and byte count in public fields that the UI thread
// reads without locks. On every fourth progress notification it has the UI thread run the
// live readout and waits for it, unless it did so less than kEntregaMinimaMs before.
//
// Ownership: the run controller creates the worker (not yet running), starts it and
// destroys it; destruction waits for the thread. The worker creates and releases its own
// client, transports and sink. testterminado is the worker's last write, on every path.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct MarcasRun;
class HttpClient;
class PlainTransport;
class TlsTransport;
class MemorySink;

class Descarga {
 public:
  // What a worker takes from outside, fixed when it is created: a confirmation made in the
  // map window during a run cannot change what a running worker fetches.
  struct Entorno {
    std::string url;                     // urltest at creation
    bool tls = false;                    // the confirmed row is the TLS one
    int32_t tambuffer = 524288;          // receive size and sink size, bytes
    std::function<int64_t()> reloj;      // monotonic ms; empty: the steady clock
    std::function<int64_t()> enCola;     // bytes come and not yet read; empty: the kernel's count
    std::function<void()> muestraDatos;  // runs the readout on the UI thread and waits
    std::function<void()> alTerminar;    // after testterminado: wakes the UI thread
    std::string caBundle;                // tests only: their own CA
    std::string direccion;               // the address the check reached: every connection goes there
    MarcasRun* marcas = nullptr;         // the run's shared moments; outlives the worker
    // The extended test: while less than this has passed since the run's first body byte,
    // a finished file is asked for again (0: one file, as always).
    int64_t duracionMinimaMs = 0;
  };

  explicit Descarga(Entorno entorno);
  ~Descarga();
  Descarga(const Descarga&) = delete;
  Descarga& operator=(const Descarga&) = delete;

  void Start();
  // Thread-safe cancel, from the UI thread at any moment of the worker's life. Before the
  // worker has its client, or between its requests, the next request fails at once.
  void Desconecta();
  bool desconectada() const { return desconectada_.load(); }

  // Thread body and progress handler; public as the worker's design has them.
  void Execute();
  void Trabajo(void* ASender, int AWorkMode, int64_t AWorkCount);

  // Owned by the worker's thread, created and released in Execute. `web` is also reached
  // by Desconecta, under mutex_.
  std::unique_ptr<HttpClient> web;
  std::unique_ptr<PlainTransport> io;
  std::unique_ptr<TlsTransport> iossl;
  std::unique_ptr<MemorySink> buffer;

  // The shortest time between two hand-overs of the readout, ms. The graph samples every
  // 10 ms and a screen shows no more; over TLS, where one receive is one 16 KiB record,
  // every fourth receive at loopback speed would be some 15,000 round trips a second
  // through the UI thread, each stopping the transfer.
  static constexpr int64_t kEntregaMinimaMs = 10;

  // Read by the UI thread while the worker writes them: whole values, no lock.
  std::atomic<int64_t> vmedia{0};    // kbit/s since the download request, 0 before kBaseMinimaMs
  std::atomic<int64_t> progreso{0};  // percent of tamfichero
  std::atomic<bool> testterminado{false};
  std::atomic<bool> errortest{false};
  // For the run's rate record: the body bytes so far (AWorkCount, stored with release after
  // the two times, kept when the worker ends), the ms just before the download request and
  // the ms of the latest notification, on the run's clock.
  std::atomic<int64_t> bytesrecibidos{0};
  std::atomic<int64_t> tinicial{0};
  std::atomic<int64_t> tfinal{0};
  // With the bytes, those that had reached the machine and waited in the kernel for this
  // worker at that notification: a worker held up (by a busy machine, or by the UI thread
  // at a hand-over) reads late, and the line's bytes are those that came, not those read.
  // Stored before the bytes, like the times.
  std::atomic<int64_t> encola{0};
  // The TCP handshake of the worker's connection in µs, once its size request has it (-1
  // before): a round trip to the server, taken before any of this run's bodies flow when
  // the worker is the first to connect.
  std::atomic<int64_t> handshakeus{-1};
  // The extended test's idle time between a file's last byte and the next one's first, ms on
  // the run's clock: the sum of the pauses over, and when the one in progress began (-1:
  // none). Stored before the bytes that end a pause.
  std::atomic<int64_t> pausams{0};
  std::atomic<int64_t> pausadesde{-1};
  std::atomic<int> ficheros{0};  // GETs begun

  // Worker thread only.
  int64_t contadordatos = 0;  // notifications so far
  int64_t tamfichero = 0;     // bytes announced by the size request; -1 when none

 private:
  int64_t ahora() const;
  void descarga();
  void libera();

  Entorno entorno_;
  std::mutex mutex_;  // guards `web` against Desconecta
  std::atomic<bool> desconectada_{false};
  int64_t previos_ = 0;      // body bytes of the files before the one in progress
  int64_t ultimoCount_ = 0;  // AWorkCount of the latest notification
  int64_t tentrega_ = 0;     // ms of the latest hand-over of the readout
  bool entregada_ = false;
  std::thread hilo_;
};
