#pragma once
// The live readout: turns the workers' figures into the aggregate rate, the peak and what
// the main window shows, and answers the bar graph's sample requests. UI thread only.
//
// Both calls also hand the run's rate record (EstadoTest's `registro`) a reading of the
// run's bytes, on the clock the workers use. The peak is the record's, not the highest sum
// of the workers' means, which a burst at the start of a download inflates.

#include <cstdint>
#include <functional>

struct EstadoTest;
class VistaTest;

class LecturaEnVivo {
 public:
  // `reloj`: monotonic ms, the workers' clock; empty: the steady clock.
  LecturaEnVivo(EstadoTest& estado, VistaTest& vista, std::function<int64_t()> reloj = {})
      : estado_(estado), vista_(vista), reloj_(std::move(reloj)) {}

  // Recomputes vtotal from the unfinished workers of the mode, takes vmaxima from the run's
  // rate record, and sets the gauge, the display, the mode's lines and the progress bar.
  void MuestraDatos();
  // The graph's sample request: Value := vtotal div 1000 (whole Mbit/s). Channel is ignored.
  void VrScope1NeedData(int32_t Channel, int32_t& Value);

 private:
  // Hands the record a reading of the mode's workers, when the slots hold a run.
  void anota(int n);
  // Brings the run's further readings up to date and shows them.
  void actualizaResultado(int n);

  EstadoTest& estado_;
  VistaTest& vista_;
  std::function<int64_t()> reloj_;
};
