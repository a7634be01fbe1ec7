#include "lectura_en_vivo.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "descarga.h"
#include "estado_test.h"
#include "reloj.h"
#include "resultado_run.h"
#include "sonda_latencia.h"
#include "textos.h"
#include "vista_test.h"

namespace {
// The mode is read afresh on every call; it cannot change during a run.
int descargasDelModo(VistaTest& vista) {
  return vista.modoTest() == 1 ? 5 : 1;
}
}  // namespace

void LecturaEnVivo::anota(int n) {
  LecturaRegistro l;
  l.primeraPeticionMs = INT64_MAX;
  l.ultimoByteMs = INT64_MIN;
  bool hayRun = false;
  for (int i = 1; i <= n; ++i) {
    const Descarga* d = estado_.descarga(i).get();
    if (!d) continue;
    hayRun = true;
    // Acquire: the times were stored before these bytes. A finished or stalled worker
    // still counts the bytes it received; only new bytes raise a window's rate.
    const int64_t bytes = d->bytesrecibidos.load(std::memory_order_acquire);
    if (bytes <= 0) continue;
    l.bytes += bytes;
    l.primeraPeticionMs = std::min(l.primeraPeticionMs, d->tinicial.load(std::memory_order_relaxed));
    l.ultimoByteMs = std::max(l.ultimoByteMs, d->tfinal.load(std::memory_order_relaxed));
  }
  if (!hayRun) return;
  // Taken after the counters: a reading never claims bytes later than its own time.
  l.ahoraMs = reloj_ ? reloj_() : ahoraMs();
  estado_.registro.anota(l);
}

void LecturaEnVivo::actualizaResultado(int n) {
  ResultadoRun& r = estado_.resultado;
  // At rest: the shortest handshake of the run's connections. The check's came on an idle
  // link, and so did the first worker's; a later worker's may have waited behind another's
  // body, which the minimum leaves out.
  for (int i = 1; i <= n; ++i) {
    const Descarga* d = estado_.descarga(i).get();
    const int64_t us = d ? d->handshakeus.load(std::memory_order_relaxed) : -1;
    if (us >= 0 && (r.reposoMs < 0 || us / 1000.0 < r.reposoMs)) r.reposoMs = us / 1000.0;
  }
  r.maximaKbps = estado_.vmaxima;
  // Live, only whole windows: the rate over the transfer so far is the final figure of a
  // run too short for a window, and the controller gives it at the end.
  if (!estado_.registro.intervalos().empty()) r.sostenidaKbps = estado_.registro.sostenidaKbps();
  const int64_t primerByte = estado_.registro.primerByteMs();
  if (estado_.sonda && primerByte >= 0)
    r.cargaMs = estado_.sonda->medianaDesde(primerByte + RegistroTasa::kCalentamientoMs);
  vista_.resultados(r);
}

void LecturaEnVivo::MuestraDatos() {
  const int n = descargasDelModo(vista_);
  anota(n);

  // Slots are empty outside a run (the controller's final call comes after all workers
  // finished but before their release, so it still finds them); an empty slot counts as
  // a finished worker.
  estado_.vtotal = 0;
  for (int i = 1; i <= n; ++i) {
    const Descarga* d = estado_.descarga(i).get();
    if (d && !d->testterminado.load()) estado_.vtotal += d->vmedia.load(std::memory_order_relaxed);
  }
  estado_.vmaxima = estado_.registro.picoKbps();
  if (estado_.testencurso) actualizaResultado(n);

  vista_.gauge(static_cast<float>(estado_.vtotal / 1000));
  vista_.display(std::to_string(estado_.vtotal));

  for (int i = 1; i <= n; ++i) {
    const Descarga* d = estado_.descarga(i).get();
    const bool terminado = !d || d->testterminado.load();
    const bool error = d && d->errortest.load();
    if (!terminado && !error) {
      vista_.linea(i, textos::lineaActiva(i, d->vmedia.load(std::memory_order_relaxed)));
    } else if (error && !estado_.testcancelado) {
      vista_.linea(i, textos::lineaError(i));
    } else {
      vista_.linea(i, textos::lineaReposo(i));
    }
  }

  int64_t p = 0;
  for (int i = 1; i <= n; ++i) {
    const Descarga* d = estado_.descarga(i).get();
    if (d) p += d->progreso.load(std::memory_order_relaxed);
  }
  if (n == 5) p /= 5;
  vista_.progreso(static_cast<double>(p));
  vista_.textoProgreso(textos::progreso(p));
}

void LecturaEnVivo::VrScope1NeedData(int32_t /*Channel*/, int32_t& Value) {
  // The graph's 10 ms ticks are what give the record its even readings.
  anota(descargasDelModo(vista_));
  // Held within 32 bits so that an absurd aggregate still reads as "off the top".
  const int64_t mbps = estado_.vtotal / 1000;
  Value = static_cast<int32_t>(std::clamp<int64_t>(mbps, INT32_MIN, INT32_MAX));
}
