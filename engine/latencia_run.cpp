#include "latencia_run.h"

#include "mediana.h"
#include "registro_tasa.h"

double latenciaEnReposo(const std::vector<SondaLatencia::Muestra>& muestras, int64_t primerByteMs) {
  std::vector<double> rtt;
  for (const auto& m : muestras)
    if (primerByteMs < 0 || m.fin <= primerByteMs) rtt.push_back(m.rttMs);
  return mediana(std::move(rtt), -1.0);
}

double latenciaEnCarga(const std::vector<SondaLatencia::Muestra>& muestras, int64_t primerByteMs, int64_t finMs) {
  if (primerByteMs < 0) return -1;
  std::vector<double> rtt;
  for (const auto& m : muestras)
    if (m.t >= primerByteMs + RegistroTasa::kCalentamientoMs && m.t <= finMs) rtt.push_back(m.rttMs);
  return mediana(std::move(rtt), -1.0);
}
