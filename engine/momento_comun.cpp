#include "momento_comun.h"

#include <algorithm>
#include <climits>

void MomentoComun::reinicia() {
  descargas_.clear();
  ultimoMomento_ = INT64_MIN;
  esperaHasta_ = INT64_MAX;
}

MomentoComun::Descarga& MomentoComun::de(int i) {
  if (static_cast<size_t>(i) >= descargas_.size()) descargas_.resize(static_cast<size_t>(i) + 1);
  return descargas_[static_cast<size_t>(i)];
}

void MomentoComun::publica(int i, const void* quien, int64_t ms, int64_t bytes, int64_t desdeMs, bool marca) {
  Descarga& d = de(i);
  if (d.quien != quien) d = Descarga{quien, desdeMs, {}};
  d.desdeMs = desdeMs;
  if (bytes > 0) {
    if (d.puntos.empty() || ms > d.puntos.back().ms) {
      d.puntos.push_back({ms, bytes});
    } else {
      // The same receive seen again, or its bytes stored before its time: the newer count.
      d.puntos.back().bytes = std::max(d.puntos.back().bytes, bytes);
    }
  }
  if (marca && !d.puntos.empty()) esperaHasta_ = std::min(esperaHasta_, d.puntos.back().ms);
}

int64_t MomentoComun::momento(int64_t ahoraMs) {
  int64_t m = ahoraMs;
  if (esperaHasta_ != INT64_MAX) m = std::clamp(esperaHasta_, ahoraMs - kEsperaMaximaMs, ahoraMs);
  esperaHasta_ = INT64_MAX;
  m = std::max(m, ultimoMomento_);
  ultimoMomento_ = m;
  // Later readings are never earlier: of what came before this moment only its last point
  // is needed.
  for (Descarga& d : descargas_) {
    auto despues = std::upper_bound(d.puntos.begin(), d.puntos.end(), m,
                                    [](int64_t ms, const Punto& p) { return ms < p.ms; });
    if (despues - d.puntos.begin() > 1) d.puntos.erase(d.puntos.begin(), despues - 1);
  }
  return m;
}

int64_t MomentoComun::bytesEn(int i, int64_t ms) const {
  if (i < 0 || static_cast<size_t>(i) >= descargas_.size()) return 0;
  const Descarga& d = descargas_[static_cast<size_t>(i)];
  if (d.puntos.empty()) return 0;
  auto despues = std::upper_bound(d.puntos.begin(), d.puntos.end(), ms,
                                  [](int64_t t, const Punto& p) { return t < p.ms; });
  if (despues == d.puntos.end()) return d.puntos.back().bytes;
  // Before its first published receive it had nothing at its request.
  const Punto antes = despues == d.puntos.begin() ? Punto{d.desdeMs, 0} : *(despues - 1);
  if (ms <= antes.ms || despues->ms <= antes.ms) return antes.bytes;
  const double f = static_cast<double>(ms - antes.ms) / static_cast<double>(despues->ms - antes.ms);
  return antes.bytes + static_cast<int64_t>(f * static_cast<double>(despues->bytes - antes.bytes));
}
