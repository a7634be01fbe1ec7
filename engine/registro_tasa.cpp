#include "registro_tasa.h"

#include <algorithm>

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

int64_t RegistroTasa::picoKbps() const {
  if (!intervalos_.empty()) {
    int64_t pico = 0;
    for (const auto& i : intervalos_) pico = std::max(pico, i.kbps());
    return pico;
  }
  if (ultima_.bytes <= 0) return 0;
  // A transfer that ended within the clock's 1 ms tick: at least this fast.
  const int64_t ms = std::max<int64_t>(1, ultima_.ultimoByteMs - ultima_.primeraPeticionMs);
  return ultima_.bytes * 8 / ms;
}
