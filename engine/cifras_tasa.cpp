#include "cifras_tasa.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "mediana.h"

namespace {

// A boost counts when the best three windows in a row beat the median by more than this
// share and by more than this many times the windows' own noise: wander alone, however many
// windows a run has, does not get there.
constexpr double kImpulsoRelativo = 0.10;
constexpr double kImpulsoSigmas = 4.0;
// The median of |differences| of consecutive windows over this is the noise of one window
// (for Gaussian noise the differences have σ√2, whose median |x| is 0.954σ).
constexpr double kDiferenciaASigma = 0.954;
// Each window this much over the one before, and the last this much over the first: a run
// still climbing out of slow start when it ended.
constexpr double kSubidaPorVentana = 0.02;
constexpr double kSubidaTotal = 0.10;
// A tail is the line's when its rate is within this share of the best tail.
constexpr double kMesetaRelativa = 0.03;
constexpr int64_t kColaMinimaMs = 100;
constexpr int64_t kMesetaSuficienteMs = 1000;
constexpr size_t kPuntosMaximos = 160;

}  // namespace

int64_t medianaKbps(const std::vector<IntervaloTasa>& ventanas) {
  std::vector<int64_t> tasas;
  tasas.reserve(ventanas.size());
  for (const auto& v : ventanas) tasas.push_back(v.kbps());
  return mediana(std::move(tasas), int64_t{0});
}

CifrasTasa cifrasDeVentanas(const std::vector<IntervaloTasa>& v) {
  CifrasTasa c;
  c.ventanas = static_cast<int>(v.size());
  for (const auto& i : v) c.duracionMs += i.ms();
  const int64_t m = medianaKbps(v);
  c.sostenidaKbps = m;
  c.picoKbps = m;
  if (v.size() < 3 || m <= 0) return c;

  std::vector<int64_t> saltos;
  for (size_t k = 1; k < v.size(); ++k) saltos.push_back(std::llabs(v[k].kbps() - v[k - 1].kbps()));
  const double sigma = static_cast<double>(mediana(std::move(saltos), int64_t{0})) / kDiferenciaASigma;

  int64_t mejor = 0;
  for (size_t k = 1; k + 1 < v.size(); ++k) {
    int64_t tres[] = {v[k - 1].kbps(), v[k].kbps(), v[k + 1].kbps()};
    std::sort(std::begin(tres), std::end(tres));
    mejor = std::max(mejor, tres[1]);
  }
  if (mejor > m * (1 + kImpulsoRelativo) && mejor > m + kImpulsoSigmas * sigma) {
    c.picoKbps = mejor;
    c.impulso = true;
  }

  bool subiendo = true;
  for (size_t k = 1; k < v.size() && subiendo; ++k)
    subiendo = v[k].kbps() >= v[k - 1].kbps() * (1 + kSubidaPorVentana);
  c.corta = subiendo && v.back().kbps() > v.front().kbps() * (1 + kSubidaTotal);

  // The median's standard error relative to it: how far another run on the same link
  // would likely read.
  const double error = 1.2533 * sigma / std::sqrt(static_cast<double>(v.size())) / static_cast<double>(m);
  if (c.corta) c.confianza = Confianza::Baja;
  else if (v.size() >= 5 && error <= 0.02) c.confianza = Confianza::Alta;
  else if (error <= 0.05) c.confianza = Confianza::Media;
  return c;
}

CifrasTasa cifrasDeLecturas(const std::vector<PuntoTasa>& puntos, int64_t bytesTotales, int64_t inicioMs,
                            int64_t finMs) {
  CifrasTasa c;
  c.corta = true;
  if (bytesTotales <= 0) return c;
  // The readings that showed bytes, up to the last byte, and the last byte itself; at most
  // kPuntosMaximos of them, evenly thinned (the search below is quadratic).
  std::vector<PuntoTasa> p;
  for (const auto& q : puntos)
    if (q.ms < finMs && q.bytes > 0 && q.bytes < bytesTotales) p.push_back(q);
  p.push_back({finMs, bytesTotales, puntos.empty() ? 0 : puntos.back().pausa});
  if (p.size() > kPuntosMaximos) {
    std::vector<PuntoTasa> menos;
    const size_t paso = (p.size() + kPuntosMaximos - 1) / kPuntosMaximos;
    for (size_t k = 0; k < p.size(); k += paso) menos.push_back(p[k]);
    if (menos.back().ms != p.back().ms) menos.push_back(p.back());
    p = std::move(menos);
  }
  const auto ms = [](const PuntoTasa& a, const PuntoTasa& b) { return b.ms - a.ms - (b.pausa - a.pausa); };
  const auto tasa = [&ms](const PuntoTasa& a, const PuntoTasa& b) {
    return ms(a, b) > 0 ? (b.bytes - a.bytes) * 8 / ms(a, b) : 0;
  };
  const int64_t minimo = std::max(kColaMinimaMs, (finMs - p.front().ms) / 4);
  int64_t mejor = 0;
  for (size_t i = 0; i < p.size(); ++i)
    for (size_t j = i + 1; j < p.size(); ++j)
      if (ms(p[i], p[j]) >= minimo) mejor = std::max(mejor, tasa(p[i], p[j]));
  if (mejor <= 0) {
    // A transfer that ended within the clock's 1 ms tick, or in one reading: at least this fast.
    c.picoKbps = c.sostenidaKbps = bytesTotales * 8 / std::max<int64_t>(1, finMs - inicioMs);
    c.duracionMs = std::max<int64_t>(0, finMs - inicioMs);
    return c;
  }
  // The longest stretch that still reads within a few per cent of the best one: long enough
  // to be the line, not a lucky instant.
  const int64_t umbral = static_cast<int64_t>(static_cast<double>(mejor) * (1 - kMesetaRelativa));
  for (size_t i = 0; i < p.size(); ++i)
    for (size_t j = i + 1; j < p.size(); ++j) {
      const int64_t largo = ms(p[i], p[j]);
      if (largo < minimo || tasa(p[i], p[j]) < umbral) continue;
      if (largo > c.duracionMs || (largo == c.duracionMs && tasa(p[i], p[j]) > c.picoKbps)) {
        c.duracionMs = largo;
        c.picoKbps = c.sostenidaKbps = tasa(p[i], p[j]);
      }
    }
  c.corta = c.duracionMs < kMesetaSuficienteMs;
  return c;
}
