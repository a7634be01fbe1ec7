#include "lectura_en_vivo.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <string>

#include "descarga.h"
#include "estado_test.h"
#include "latencia_run.h"
#include "marcas_run.h"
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
  // A record with no byte yet is a new run's: no spell of the last one carries over.
  if (estado_.registro.primerByteMs() < 0) {
    pausaCerrada_ = 0;
    pausaAbierta_ = -1;
    momento_.reinicia();
  }
  LecturaRegistro l;
  l.primeraPeticionMs = INT64_MAX;
  l.ultimoByteMs = INT64_MIN;
  bool hayRun = false;
  int activas = 0, enPausa = 0;
  int64_t pausaUnica = 0, pausaDesde = -1;
  std::array<bool, 6> conBytes{};
  for (int i = 1; i <= n; ++i) {
    const Descarga* d = estado_.descarga(i).get();
    if (!d) continue;
    hayRun = true;
    bool recibe = false;
    if (!d->testterminado.load()) {
      ++activas;
      const int64_t desde = d->pausadesde.load(std::memory_order_relaxed);
      if (desde >= 0) {
        ++enPausa;
        pausaDesde = std::max(pausaDesde, desde);
      } else {
        recibe = true;
      }
    }
    // Acquire: the times and pauses were stored before these bytes. A finished or stalled
    // worker still counts the bytes it received; only new bytes raise a window's rate.
    const int64_t bytes = d->bytesrecibidos.load(std::memory_order_acquire);
    if (n == 1) pausaUnica = d->pausams.load(std::memory_order_relaxed);
    const int64_t tinicial = d->tinicial.load(std::memory_order_relaxed);
    const int64_t tfinal = d->tfinal.load(std::memory_order_relaxed);
    momento_.publica(i, d, tfinal, bytes > 0 ? bytes + d->encola.load(std::memory_order_relaxed) : 0, tinicial,
                     recibe);
    if (bytes <= 0) continue;
    conBytes[i] = true;
    l.primeraPeticionMs = std::min(l.primeraPeticionMs, tinicial);
    l.ultimoByteMs = std::max(l.ultimoByteMs, tfinal);
  }
  if (!hayRun) return;
  // Taken after the counters: a reading never claims bytes later than its own time. The
  // workers' counts are taken back to one moment (momento_comun.h).
  l.ahoraMs = momento_.momento(reloj_ ? reloj_() : ahoraMs());
  for (int i = 1; i <= n; ++i)
    if (conBytes[i]) l.bytes += momento_.bytesEn(i, l.ahoraMs);
  if (n == 1) {
    // One download: its own account of its pauses is exact.
    l.pausaMs = pausaUnica + (pausaDesde >= 0 ? l.ahoraMs - pausaDesde : 0);
  } else {
    // Five: the link is idle only while all of them wait. A spell is counted up to the last
    // reading that saw it, so it is never taken for longer than it was.
    if (activas > 0 && enPausa == activas) {
      if (pausaAbierta_ < 0) pausaAbierta_ = pausaDesde;
      ultimaPausaVista_ = l.ahoraMs;
      l.pausaMs = pausaCerrada_ + (l.ahoraMs - pausaAbierta_);
    } else {
      if (pausaAbierta_ >= 0) pausaCerrada_ += std::max<int64_t>(0, ultimaPausaVista_ - pausaAbierta_);
      pausaAbierta_ = -1;
      l.pausaMs = pausaCerrada_;
    }
  }
  estado_.registro.anota(l);
}

int64_t LecturaEnVivo::tasaActual(int n) {
  for (int i = 1; i <= n; ++i) {
    const Descarga* d = estado_.descarga(i).get();
    if (d && !d->testterminado.load()) return estado_.registro.recienteKbps();
  }
  return 0;
}

void LecturaEnVivo::cierraRegistro() {
  anota(descargasDelModo(vista_));
  estado_.registro.cierra();
}

void LecturaEnVivo::actualizaResultado(const CifrasTasa& c) {
  ResultadoRun& r = estado_.resultado;
  r.maximaKbps = estado_.vmaxima;
  // Live, only whole windows: the figures of a run too short for a window are the
  // controller's to give at the end.
  if (c.ventanas > 0) r.sostenidaKbps = c.sostenidaKbps;
  if (estado_.sonda) {
    const auto muestras = estado_.sonda->muestras();
    const int64_t primerByte =
        estado_.marcas ? estado_.marcas->primerByteMs.load(std::memory_order_acquire) : estado_.registro.primerByteMs();
    // Without a handshake of its own before the first byte the check's stands.
    const double reposo = latenciaEnReposo(muestras, primerByte);
    if (reposo >= 0) r.reposoMs = reposo;
    r.cargaMs = latenciaEnCarga(muestras, primerByte, estado_.registro.ultimoByteMs());
  }
  vista_.resultados(r);
}

void LecturaEnVivo::MuestraDatos() {
  const int n = descargasDelModo(vista_);
  anota(n);

  // Slots are empty outside a run (the controller's final call comes after all workers
  // finished but before their release, so it still finds them).
  estado_.vtotal = tasaActual(n);
  // The figures take a search over a short run's readings: a few times a second is all a
  // reader of the panel sees, and the run's last readout always takes them.
  const int64_t ahora = reloj_ ? reloj_() : ahoraMs();
  if (estado_.vtotal == 0 || ahora - cifrasMs_ >= kCifrasCadaMs) {
    cifrasMs_ = ahora;
    const CifrasTasa c = estado_.registro.cifras();
    estado_.vmaxima = c.picoKbps;
    if (estado_.testencurso) actualizaResultado(c);
  }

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
  const int n = descargasDelModo(vista_);
  anota(n);
  const int64_t v = tasaActual(n);
  if (v != estado_.vtotal) {
    estado_.vtotal = v;
    vista_.gauge(static_cast<float>(v / 1000));
    vista_.display(std::to_string(v));
  }
  // Held within 32 bits so that an absurd aggregate still reads as "off the top".
  const int64_t mbps = estado_.vtotal / 1000;
  Value = static_cast<int32_t>(std::clamp<int64_t>(mbps, INT32_MIN, INT32_MAX));
}
