#pragma once
// The run's figures from its measured stretches. Pure functions: the record (registro_tasa.h)
// cuts the windows and keeps the readings, this file says what they are worth.
// docs/medida.md gives the reasons for every rule here.

#include <cstdint>
#include <vector>

// One window: `bytes` arrived between `inicioMs` and `finMs`, of which `pausaMs` the link
// stood idle by the run's own doing (the extended test's requests between files).
struct IntervaloTasa {
  int64_t inicioMs = 0;
  int64_t finMs = 0;
  int64_t bytes = 0;
  int64_t pausaMs = 0;
  int64_t ms() const { return finMs - inicioMs - pausaMs; }
  int64_t kbps() const { return ms() > 0 ? bytes * 8 / ms() : 0; }
  bool operator==(const IntervaloTasa&) const = default;
};

// A reading of the run's bytes so far at `ms`, with the idle time the run caused so far.
struct PuntoTasa {
  int64_t ms = 0;
  int64_t bytes = 0;
  int64_t pausa = 0;
};

enum class Confianza { Baja, Media, Alta };

struct CifrasTasa {
  int64_t picoKbps = 0;
  int64_t sostenidaKbps = 0;
  int ventanas = 0;        // full windows the figures rest on
  bool impulso = false;    // the peak is a boost above the sustained rate, not the sustained rate
  bool corta = false;      // the run ended before its rate stopped rising: the figures are a minimum
  Confianza confianza = Confianza::Baja;
  int64_t duracionMs = 0;  // measured time the figures rest on
};

// The median rate of the windows (the mean of the middle two for an even count); 0 for none.
int64_t medianaKbps(const std::vector<IntervaloTasa>& ventanas);

// Three windows or more. The sustained rate is their median; so is the peak, unless the best
// three windows in a row stand clearly above it (a provider's boost, a cross-traffic lull
// that the link truly gave), when the peak is their median.
CifrasTasa cifrasDeVentanas(const std::vector<IntervaloTasa>& ventanas);

// Fewer than three windows: the rate over the stretch of the transfer that measures the line,
// the longest one between two readings whose rate is within a few per cent of the best rate
// over any stretch of at least a quarter of the transfer. Slow start at the start and, with
// five downloads, the end where the first have finished and the others have not yet taken
// their share, are left out. `puntos` in time order; `finMs` the last byte; `inicioMs` the
// run's first request, for the fallback of a transfer too short for any stretch (all its
// bytes over its whole time).
CifrasTasa cifrasDeLecturas(const std::vector<PuntoTasa>& puntos, int64_t bytesTotales, int64_t inicioMs,
                            int64_t finMs);
