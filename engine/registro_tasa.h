#pragma once
// The run's record of bytes over time, from which its figures are taken. The live readout
// hands it readings of the body bytes of all the run's downloads together, on the UI thread
// and on the run's one clock; the record cuts them into consecutive windows of at least
// kVentanaMs that begin kCalentamientoMs after the run's first body byte. The run ends at
// its last byte, or when it is closed (a cancel): no window, no reading and no idle time
// after that counts. cifras_tasa.h says what the windows are worth; docs/medida.md why.
// Pure: no clock of its own, no threads.

#include <cstdint>
#include <deque>
#include <vector>

#include "cifras_tasa.h"

// One reading of the run's downloads, all on the same clock (ms).
struct LecturaRegistro {
  int64_t ahoraMs = 0;            // when the reading was taken
  int64_t bytes = 0;              // body bytes of all the run's downloads so far
  int64_t primeraPeticionMs = 0;  // earliest download request of the downloads that have bytes
  int64_t ultimoByteMs = 0;       // latest receive of any download
  int64_t pausaMs = 0;            // time so far the link stood idle by the run's own doing
};

class RegistroTasa {
 public:
  // Time after the first body byte that no window covers: the shaper's burst, the
  // server's socket buffer and TCP's slow start all land in it.
  static constexpr int64_t kCalentamientoMs = 1000;
  // Shortest window. A window ends at the first reading this long after its start, so a
  // busy UI thread makes it longer, never its rate less true.
  static constexpr int64_t kVentanaMs = 1000;
  // The live rate is taken over the last second, or half the time since the first byte
  // when that is shorter, but never less than this.
  static constexpr int64_t kRecienteMinimoMs = 250;
  static constexpr int64_t kRecienteMaximoMs = 1000;

  // Readings come in time order. One that shows fewer bytes than the last (no run's
  // workers, or another run's) is not the same run and is ignored; so is any after cierra().
  void anota(const LecturaRegistro& lectura);
  // The run ends here (it was cancelled): what comes after is not the link's.
  void cierra() { cerrado_ = true; }
  bool cerrado() const { return cerrado_; }

  // The figures of the transfer so far, up to its last byte.
  CifrasTasa cifras() const;
  int64_t picoKbps() const { return cifras().picoKbps; }
  // -1 until there is something to give: a full window, or (at the run's end) the transfer.
  int64_t sostenidaKbps() const { return cifras().sostenidaKbps; }

  // kbit/s the link carries now: the median of the rates over three equal thirds of the
  // recent span, so that one lump that TCP let through after a loss does not move the needle
  // alone. 0 before kRecienteMinimoMs of data, and once the run is closed.
  int64_t recienteKbps() const;

  // When the first body byte was seen, on the readings' clock; -1 before it. The warm-up
  // counts from here, also for what else the run measures under load.
  int64_t primerByteMs() const { return conBytes_ ? primerByteMs_ : -1; }
  // The latest receive of any download, the end of the transfer so far; -1 before the first.
  int64_t ultimoByteMs() const { return conBytes_ ? ultima_.ultimoByteMs : -1; }

  // The windows cut so far, oldest first, as cut (before the run's end trims them).
  const std::vector<IntervaloTasa>& intervalos() const { return intervalos_; }

 private:
  std::vector<IntervaloTasa> ventanasHastaElFin() const;
  PuntoTasa puntoEn(int64_t ms) const;

  LecturaRegistro ultima_;
  bool cerrado_ = false;
  bool conBytes_ = false;
  int64_t primerByteMs_ = 0;  // the first reading that showed bytes
  bool enVentana_ = false;
  PuntoTasa inicioVentana_;  // the window in progress: where it began
  std::vector<IntervaloTasa> intervalos_;
  // The readings a short run's figures come from, kept until three windows are cut, and
  // those of the last second for the live rate; at most one every kPasoMs.
  static constexpr int64_t kPasoMs = 5;
  std::vector<PuntoTasa> inicio_;
  std::deque<PuntoTasa> recientes_;
};
