#pragma once
// The live readout: turns the workers' figures into the aggregate rate, the peak and what
// the main window shows, and answers the bar graph's sample requests. UI thread only.
//
// Both calls hand the run's rate record (EstadoTest's `registro`) a reading of the run's
// bytes, on the clock the workers use; the needle, the display and the peak are the
// record's. The needle is what the link carries now, not the sum of the workers' means
// since their requests, which a late starter or a stalled download would hold up.

#include <cstdint>
#include <functional>

#include "cifras_tasa.h"
#include "momento_comun.h"

struct EstadoTest;
class VistaTest;

class LecturaEnVivo {
 public:
  // `reloj`: monotonic ms, the workers' clock; empty: the steady clock.
  LecturaEnVivo(EstadoTest& estado, VistaTest& vista, std::function<int64_t()> reloj = {})
      : estado_(estado), vista_(vista), reloj_(std::move(reloj)) {}

  // Takes vtotal and vmaxima from the run's rate record and sets the gauge, the display,
  // the mode's lines and the progress bar.
  void MuestraDatos();
  // The graph's sample request: Value := vtotal div 1000 (whole Mbit/s). Channel is ignored.
  // Each one also brings the needle and the display up to date, so that they fall when no
  // byte comes (a stall) and not only when one does.
  void VrScope1NeedData(int32_t Channel, int32_t& Value);
  // The run ends now (it was cancelled): nothing after this moment is the link's.
  void cierraRegistro();

 private:
  // Hands the record a reading of the mode's workers, when the slots hold a run.
  void anota(int n);
  // The record's live rate while a worker of the mode runs; 0 otherwise.
  int64_t tasaActual(int n);
  // Brings the run's further readings up to date and shows them.
  void actualizaResultado(const CifrasTasa& c);

  EstadoTest& estado_;
  VistaTest& vista_;
  std::function<int64_t()> reloj_;
  // The run's idle time while every unfinished worker waits between the extended test's
  // files: the sum of the spells over and the start of the one in progress (-1: none).
  int64_t pausaCerrada_ = 0;
  int64_t pausaAbierta_ = -1;
  int64_t ultimaPausaVista_ = 0;  // the latest reading that saw the spell in progress
  MomentoComun momento_;
  static constexpr int64_t kCifrasCadaMs = 100;
  int64_t cifrasMs_ = INT64_MIN / 2;  // when the run's figures were last taken
};
