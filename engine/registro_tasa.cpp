#include "registro_tasa.h"

#include <algorithm>
#include <iterator>

void RegistroTasa::anota(const LecturaRegistro& lectura) {
  if (cerrado_ || lectura.bytes < ultima_.bytes) return;
  ultima_ = lectura;
  if (!conBytes_) {
    if (lectura.bytes <= 0) return;
    conBytes_ = true;
    primerByteMs_ = lectura.ahoraMs;
  }
  const PuntoTasa p{lectura.ahoraMs, lectura.bytes, lectura.pausaMs};
  // A short run's stretches are a few hundred ms: a UI thread that reads 20 ms late would be
  // 10 % on them. Its points are stamped with the latest receive, when those bytes were all
  // in, not with the moment they were read.
  const PuntoTasa recibido{std::min(lectura.ultimoByteMs, lectura.ahoraMs), lectura.bytes, lectura.pausaMs};
  if (intervalos_.size() < 3 && (inicio_.empty() || recibido.ms - inicio_.back().ms >= kPasoMs) &&
      (inicio_.empty() || recibido.bytes > inicio_.back().bytes))
    inicio_.push_back(recibido);
  // The newest reading is always the last; the one before it stays once it is kPasoMs
  // past its own predecessor.
  const size_t k = recientes_.size();
  if (k < 2 || recientes_[k - 1].ms - recientes_[k - 2].ms >= kPasoMs) recientes_.push_back(p);
  else recientes_.back() = p;
  // One reading older than the span stays, to start its first third.
  while (recientes_.size() > 2 && p.ms - recientes_[1].ms > kRecienteMaximoMs) recientes_.pop_front();

  if (!enVentana_) {
    if (lectura.ahoraMs - primerByteMs_ < kCalentamientoMs) return;
    enVentana_ = true;
  } else if (lectura.ahoraMs - inicioVentana_.ms >= kVentanaMs) {
    intervalos_.push_back({inicioVentana_.ms, p.ms, p.bytes - inicioVentana_.bytes, p.pausa - inicioVentana_.pausa});
  } else {
    return;
  }
  inicioVentana_ = p;
}

std::vector<IntervaloTasa> RegistroTasa::ventanasHastaElFin() const {
  // A window the last byte falls inside ends there, if enough of it is left to be a window;
  // the ones after it measured an idle link (a stall, a cancel) and do not count. The window
  // in progress counts as far as it goes once it is half a window long.
  const int64_t fin = ultima_.ultimoByteMs;
  std::vector<IntervaloTasa> todas = intervalos_;
  if (enVentana_)
    todas.push_back({inicioVentana_.ms, ultima_.ahoraMs, ultima_.bytes - inicioVentana_.bytes,
                     ultima_.pausaMs - inicioVentana_.pausa});
  std::vector<IntervaloTasa> v;
  for (auto w : todas) {
    if (w.inicioMs >= fin) break;
    w.finMs = std::min(w.finMs, fin);
    if (w.ms() < kVentanaMs / 2) break;
    v.push_back(w);
  }
  return v;
}

CifrasTasa RegistroTasa::cifras() const {
  CifrasTasa c;
  if (!conBytes_) {
    c.sostenidaKbps = -1;
    return c;
  }
  const auto v = ventanasHastaElFin();
  if (v.size() >= 3) return cifrasDeVentanas(v);
  // (The short run's readings are kept until three windows are cut, which is after any
  // last byte that leaves fewer.)
  c = cifrasDeLecturas(inicio_, ultima_.bytes, ultima_.primeraPeticionMs, ultima_.ultimoByteMs);
  c.ventanas = static_cast<int>(v.size());
  return c;
}

PuntoTasa RegistroTasa::puntoEn(int64_t ms) const {
  // The latest reading at or before `ms`: the bytes known by then.
  PuntoTasa r = recientes_.front();
  for (const auto& q : recientes_) {
    if (q.ms > ms) break;
    r = q;
  }
  return r;
}

int64_t RegistroTasa::recienteKbps() const {
  if (cerrado_ || !conBytes_ || recientes_.size() < 2) return 0;
  const int64_t ahora = recientes_.back().ms;
  const int64_t edad = ahora - primerByteMs_;
  if (edad < kRecienteMinimoMs) return 0;
  const int64_t tramo = std::clamp(edad / 2, kRecienteMinimoMs, kRecienteMaximoMs);
  int64_t tasas[3];
  for (int k = 0; k < 3; ++k) {
    const PuntoTasa a = puntoEn(ahora - tramo + tramo * k / 3);
    const PuntoTasa b = k == 2 ? recientes_.back() : puntoEn(ahora - tramo + tramo * (k + 1) / 3);
    const int64_t ms = b.ms - a.ms - (b.pausa - a.pausa);
    tasas[k] = ms > 0 ? (b.bytes - a.bytes) * 8 / ms : 0;
  }
  std::sort(std::begin(tasas), std::end(tasas));
  return tasas[1];
}
