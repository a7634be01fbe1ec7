#include "registro_tasa.h"

#include <algorithm>
#include <iterator>

void RegistroTasa::anota(const LecturaRegistro& lectura) {
  if (lectura.bytes < ultima_.bytes) return;
  ultima_ = lectura;
  if (!conBytes_) {
    if (lectura.bytes <= 0) return;
    conBytes_ = true;
    primerByteMs_ = lectura.ahoraMs;
  }
  if (!enVentana_) {
    if (lectura.ahoraMs - primerByteMs_ < kCalentamientoMs) return;
    enVentana_ = true;
  } else if (lectura.ahoraMs - inicioVentanaMs_ >= kVentanaMs) {
    intervalos_.push_back({inicioVentanaMs_, lectura.ahoraMs, lectura.bytes - bytesAlInicio_});
  } else {
    return;
  }
  inicioVentanaMs_ = lectura.ahoraMs;
  bytesAlInicio_ = lectura.bytes;
}

int64_t RegistroTasa::sostenidaKbps() const {
  if (intervalos_.empty()) return picoKbps();
  std::vector<int64_t> tasas;
  tasas.reserve(intervalos_.size());
  for (const auto& i : intervalos_) tasas.push_back(i.kbps());
  std::sort(tasas.begin(), tasas.end());
  const size_t m = tasas.size() / 2;
  return tasas.size() % 2 ? tasas[m] : (tasas[m - 1] + tasas[m]) / 2;
}

int64_t RegistroTasa::picoKbps() const {
  const auto& v = intervalos_;
  if (v.size() >= 3) {
    int64_t pico = 0;
    for (size_t k = 1; k + 1 < v.size(); ++k) {
      int64_t tres[] = {v[k - 1].kbps(), v[k].kbps(), v[k + 1].kbps()};
      std::sort(std::begin(tres), std::end(tres));
      pico = std::max(pico, tres[1]);
    }
    return pico;
  }
  if (!v.empty()) {
    int64_t bytes = 0;
    for (const auto& i : v) bytes += i.bytes;
    return IntervaloTasa{v.front().inicioMs, v.back().finMs, bytes}.kbps();
  }
  if (ultima_.bytes <= 0) return 0;
  // A transfer that ended within the clock's 1 ms tick: at least this fast.
  const int64_t ms = std::max<int64_t>(1, ultima_.ultimoByteMs - ultima_.primeraPeticionMs);
  return ultima_.bytes * 8 / ms;
}
