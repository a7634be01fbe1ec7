#pragma once
// The downloads' counts taken at one moment. Each worker publishes its count at its own
// receives; a worker held up (waiting for a core, or for the UI thread at a hand-over)
// publishes nothing meanwhile while the line keeps filling its socket. A sum of the latest
// counts, stamped with the time it was read, would hold that worker's old count: the
// reading falls short, and any stretch from it to a later reading gains what it lacked.
// The run's best short stretch is where that gain shows, above what the line carried.
//
// So a reading is stamped with the oldest latest receive of the downloads that are
// receiving, and the others' counts are taken back to it along what each has published
// (linearly between two of their receives). A download that says nothing for longer than
// kEsperaMaximaMs (a stalled server) holds the moment back no further: the needle falls.
// UI thread only; pure, no clock of its own.

#include <cstdint>
#include <vector>

class MomentoComun {
 public:
  static constexpr int64_t kEsperaMaximaMs = 250;

  // A new run: nothing published before counts.
  void reinicia();
  // Download `i`'s latest count: `bytes` by its receive at `ms`. `desdeMs` is its request
  // (it had nothing then). `marca`: it is receiving (not over, not between files), so the
  // reading waits for its count. `quien` tells a new run's download in the same slot.
  void publica(int i, const void* quien, int64_t ms, int64_t bytes, int64_t desdeMs, bool marca);
  // The moment of this reading, never before the last one's: the oldest latest receive of
  // the downloads that are receiving, but no older than kEsperaMaximaMs; `ahoraMs` when none is.
  int64_t momento(int64_t ahoraMs);
  // Download `i`'s count at `ms`, as far as what it published tells.
  int64_t bytesEn(int i, int64_t ms) const;

 private:
  struct Punto {
    int64_t ms;
    int64_t bytes;
  };
  struct Descarga {
    const void* quien = nullptr;
    int64_t desdeMs = 0;
    std::vector<Punto> puntos;  // in time order, from the last one at or before the moment
  };
  Descarga& de(int i);

  std::vector<Descarga> descargas_;
  int64_t ultimoMomento_ = INT64_MIN;
  int64_t esperaHasta_ = INT64_MAX;  // the oldest latest receive of the ones that mark
};
