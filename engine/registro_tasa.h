#pragma once
// The run's record of bytes over time, from which the closing message's peak is taken. The
// live readout hands it readings of the body bytes of all the run's downloads together,
// taken on the UI thread on the run's one clock; the record cuts them into consecutive
// windows of at least kVentanaMs that begin kCalentamientoMs after the run's first body
// byte was seen. The peak is the highest rate the link held in two of any three windows in
// a row; a run with one or two windows gets the rate over them, and a run too short for
// one window the rate over its whole transfer, from the first download request to the last
// byte. Pure: no clock of its own, no threads. docs/medida.md gives the reasons.

#include <cstdint>
#include <vector>

// One reading of the run's downloads, all on the same clock (ms).
struct LecturaRegistro {
  int64_t ahoraMs = 0;            // when the reading was taken
  int64_t bytes = 0;              // body bytes of all the run's downloads so far
  int64_t primeraPeticionMs = 0;  // earliest download request of the downloads that have bytes
  int64_t ultimoByteMs = 0;       // latest receive of any download
};

// One window: `bytes` arrived between the readings at `inicioMs` and `finMs`.
struct IntervaloTasa {
  int64_t inicioMs = 0;
  int64_t finMs = 0;
  int64_t bytes = 0;
  int64_t kbps() const { return finMs > inicioMs ? bytes * 8 / (finMs - inicioMs) : 0; }
  bool operator==(const IntervaloTasa&) const = default;
};

class RegistroTasa {
 public:
  // Time after the first body byte that no window covers: the shaper's burst, the
  // server's socket buffer and TCP's slow start all land in it.
  static constexpr int64_t kCalentamientoMs = 1000;
  // Shortest window. A window ends at the first reading this long after its start, so a
  // busy UI thread makes it longer, never its rate less true.
  static constexpr int64_t kVentanaMs = 1000;

  // Readings come in time order. One that shows fewer bytes than the last (no run's
  // workers, or another run's) is not the same run and is ignored.
  void anota(const LecturaRegistro& lectura);

  // kbit/s. With three windows or more, the highest median of three windows in a row: one
  // window alone can hold data that TCP kept back after a loss and then let through at
  // once, but a boost of the link fills two. With one or two windows, their bytes over
  // their time. With none, the bytes over the whole transfer (at least 1 ms); 0 when no
  // byte has arrived.
  int64_t picoKbps() const;

  // kbit/s: the rate the link typically held, the median of the full windows (the mean of
  // the middle two for an even count). With no full window, the rate over the whole
  // transfer, as for the peak.
  int64_t sostenidaKbps() const;

  // When the first body byte was seen, on the readings' clock; -1 before it. The warm-up
  // counts from here, also for what else the run measures under load.
  int64_t primerByteMs() const { return conBytes_ ? primerByteMs_ : -1; }

  // The full windows so far, oldest first.
  const std::vector<IntervaloTasa>& intervalos() const { return intervalos_; }

 private:
  LecturaRegistro ultima_;
  bool conBytes_ = false;
  int64_t primerByteMs_ = 0;  // the first reading that showed bytes
  bool enVentana_ = false;
  int64_t inicioVentanaMs_ = 0;  // the window in progress: when it began
  int64_t bytesAlInicio_ = 0;    // and the bytes counted by then
  std::vector<IntervaloTasa> intervalos_;
};
