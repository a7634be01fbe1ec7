#include "latencia_run.h"

#include <algorithm>

#include "registro_tasa.h"

namespace {
double mediana(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}
}  // namespace

double latenciaEnReposo(const std::vector<SondaLatencia::Muestra>& muestras, int64_t primerByteMs) {
  std::vector<double> rtt;
  for (const auto& m : muestras)
    if (primerByteMs < 0 || m.fin <= primerByteMs) rtt.push_back(m.rttMs);
  return mediana(std::move(rtt));
}

double latenciaEnCarga(const std::vector<SondaLatencia::Muestra>& muestras, int64_t primerByteMs, int64_t finMs) {
  if (primerByteMs < 0) return -1;
  std::vector<double> rtt;
  for (const auto& m : muestras)
    if (m.t >= primerByteMs + RegistroTasa::kCalentamientoMs && m.t <= finMs) rtt.push_back(m.rttMs);
  return mediana(std::move(rtt));
}
