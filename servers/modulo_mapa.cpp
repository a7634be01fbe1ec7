// The map window module's one entry point; its version script (modulo_mapa.version) hides
// everything else.
#include "modulo_mapa.h"

#include <type_traits>

#include "tform2.h"

extern "C" QWidget* zarvel_crea_mapa(EstadoTest& estado) {
  // The type must match what the program looks the name up as.
  static_assert(std::is_same_v<decltype(&zarvel_crea_mapa), CreaMapa>);
  return new TForm2(estado);
}
