#include "descarga.h"

#include <pthread.h>

#include <algorithm>

#include "http/http_client.h"
#include "http/memory_sink.h"
#include "http/transport.h"
#include "marcas_run.h"
#include "medida.h"
#include "reloj.h"

namespace {
constexpr int32_t kTimeoutMs = 5000;
constexpr const char* kAgenteDescarga = "Zarvel - SpeedTest";
}  // namespace

Descarga::Descarga(Entorno entorno) : entorno_(std::move(entorno)) {}

Descarga::~Descarga() {
  if (hilo_.joinable()) hilo_.join();
}

void Descarga::Start() {
  hilo_ = std::thread([this] {
    // Named, so that a look from outside (a debugger, top -H, the window tests) tells the
    // download workers from the program's other threads.
    pthread_setname_np(pthread_self(), "descarga");
    Execute();
  });
}

int64_t Descarga::ahora() const {
  return entorno_.reloj ? entorno_.reloj() : ahoraMs();
}

void Descarga::Desconecta() {
  // The flag first: a worker that creates its client after this point sees it under the
  // lock and disconnects the new client itself, so the cancel is never lost.
  desconectada_ = true;
  std::lock_guard lock(mutex_);
  if (web) web->Disconnect();
}

void Descarga::Execute() {
  contadordatos = 0;
  testterminado = false;
  errortest = false;
  try {
    descarga();
    vmedia = 0;
  } catch (...) {
    // Any failure, of the size request as of the download: the same path.
    vmedia = 0;
    errortest = true;
  }
  libera();
  // The last write of the worker: after it the controller may release this object (it
  // waits for this thread, so the wake-up below still runs on a live object).
  testterminado = true;
  if (entorno_.alTerminar) entorno_.alTerminar();
}

void Descarga::descarga() {
  {
    std::lock_guard lock(mutex_);
    web = std::make_unique<HttpClient>();
    if (desconectada_) web->Disconnect();
  }
  io = std::make_unique<PlainTransport>();
  iossl = entorno_.caBundle.empty() ? std::make_unique<TlsTransport>()
                                    : std::make_unique<TlsTransport>(entorno_.caBundle);
  for (Transport* t : {static_cast<Transport*>(io.get()), static_cast<Transport*>(iossl.get())}) {
    t->RecvBufferSize = entorno_.tambuffer;
    t->ReadTimeout = kTimeoutMs;
    t->ConnectTimeout = kTimeoutMs;
  }
  web->setTransport(entorno_.tls ? static_cast<Transport*>(iossl.get()) : static_cast<Transport*>(io.get()));
  if (!entorno_.direccion.empty()) web->pinAddress(entorno_.direccion);

  web->Head(entorno_.url);
  tamfichero = web->ContentLength();
  handshakeus.store(web->HandshakeMicros(), std::memory_order_relaxed);

  buffer = std::make_unique<MemorySink>();
  buffer->setSize(static_cast<std::size_t>(entorno_.tambuffer));
  web->OnWork = [this](int64_t workCount) { Trabajo(web.get(), 0, workCount); };
  web->UserAgent = kAgenteDescarga;
  tinicial.store(ahora(), std::memory_order_relaxed);
  ++ficheros;
  web->Get(entorno_.url, *buffer);
  // The extended test asks again, on the same connection when the server kept it, until the
  // run has measured long enough. A file with no body would never get there.
  while (entorno_.duracionMinimaMs > 0 && entorno_.marcas && ultimoCount_ > 0 && !desconectada_) {
    const int64_t primer = entorno_.marcas->primerByteMs.load(std::memory_order_acquire);
    if (primer < 0 || ahora() - primer >= entorno_.duracionMinimaMs) break;
    previos_ += ultimoCount_;
    ultimoCount_ = 0;
    pausadesde.store(ahora(), std::memory_order_relaxed);
    ++ficheros;
    web->Get(entorno_.url, *buffer);
  }
  pausadesde.store(-1, std::memory_order_relaxed);
}

void Descarga::Trabajo(void* /*ASender*/, int /*AWorkMode*/, int64_t AWorkCount) {
  buffer->seek(0);
  const int64_t t = ahora();
  if (AWorkCount > 0 && entorno_.marcas && entorno_.marcas->primerByteMs.load(std::memory_order_relaxed) < 0)
    entorno_.marcas->anotaPrimerByte(t);
  const int64_t desde = pausadesde.load(std::memory_order_relaxed);
  if (desde >= 0 && AWorkCount > 0) {
    pausams.store(pausams.load(std::memory_order_relaxed) + (t - desde), std::memory_order_relaxed);
    pausadesde.store(-1, std::memory_order_relaxed);
  }
  ultimoCount_ = AWorkCount;
  const int64_t total = previos_ + AWorkCount;
  tfinal.store(t, std::memory_order_relaxed);
  // Never more than the body still owes: over TLS the kernel holds records, a little more
  // than the bytes they carry.
  int64_t cola = entorno_.enCola ? entorno_.enCola() : web ? web->QueuedBytes() : 0;
  if (tamfichero > 0) cola = std::min(cola, std::max<int64_t>(0, tamfichero - AWorkCount));
  encola.store(cola, std::memory_order_relaxed);
  // Release: a reader that sees these bytes also sees tinicial, tfinal and the pauses at
  // least this new.
  bytesrecibidos.store(total, std::memory_order_release);
  vmedia.store(tasaEnVivoKbps(total, t - tinicial.load(std::memory_order_relaxed)), std::memory_order_relaxed);
  int64_t p = ficheros.load(std::memory_order_relaxed) <= 1 ? porcentaje(AWorkCount, tamfichero) : 0;
  if (entorno_.duracionMinimaMs > 0 && entorno_.marcas) {
    // The extended test's bar follows its time, or its first file when that is slower.
    const int64_t primer = entorno_.marcas->primerByteMs.load(std::memory_order_relaxed);
    if (primer >= 0) p = std::max(p, std::min<int64_t>(100, (t - primer) * 100 / entorno_.duracionMinimaMs));
    p = std::min<int64_t>(p, 100);
  }
  progreso.store(p, std::memory_order_relaxed);
  ++contadordatos;
  if (contadordatos % 4 != 0 || !entorno_.muestraDatos) return;
  if (entregada_ && t - tentrega_ < kEntregaMinimaMs) return;
  entregada_ = true;
  tentrega_ = t;
  entorno_.muestraDatos();
}

void Descarga::libera() {
  // The sink, then the client before the transports it uses; each exactly once.
  buffer.reset();
  {
    std::lock_guard lock(mutex_);
    web.reset();
  }
  io.reset();
  iossl.reset();
}
