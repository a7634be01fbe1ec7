#pragma once
// The live readout: turns the workers' figures into the aggregate rate, the peak and what
// the main window shows, and answers the bar graph's sample requests. UI thread only.

#include <cstdint>

struct EstadoTest;
class VistaTest;

class LecturaEnVivo {
 public:
  LecturaEnVivo(EstadoTest& estado, VistaTest& vista) : estado_(estado), vista_(vista) {}

  // Recomputes vtotal from the unfinished workers of the mode, raises vmaxima, and sets the
  // gauge, the display, the mode's lines and the progress bar.
  void MuestraDatos();
  // The graph's sample request: Value := vtotal div 1000 (whole Mbit/s). Channel is ignored.
  void VrScope1NeedData(int32_t Channel, int32_t& Value);

 private:
  EstadoTest& estado_;
  VistaTest& vista_;
};
