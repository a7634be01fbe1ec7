// Where an end-to-end test clicks a catalogue row's marker on the map page: the point of
// the map window's client area, 15 px above the pin's tip (inside the pin's head), at a
// given zoom level around the map's initial centre, row 0's position. The map is 877 x 449
// pixels at the window's top left and uses Web Mercator, so at zoom z one degree of
// longitude is 256 * 2^z / 360 pixels.
//
//   posicion_marcador <row> [zoom]        (zoom 4, the initial one, by default)
//
// Prints "x y".

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "catalogo.h"

namespace {

constexpr double kAncho = 877;
constexpr double kAlto = 449;
constexpr double kSobrePunta = 15;

double mercY(double latitudGrados) {
  return std::log(std::tan(std::numbers::pi / 4 + latitudGrados * std::numbers::pi / 360));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <row> [zoom]\n", argv[0]);
    return 2;
  }
  const int fila = std::atoi(argv[1]);
  const int zoom = argc > 2 ? std::atoi(argv[2]) : 4;
  if (fila < 0 || fila >= kNumServidores) {
    std::fprintf(stderr, "no row %d\n", fila);
    return 2;
  }
  const Servidor& centro = servidores[0];
  const Servidor& s = servidores[static_cast<size_t>(fila)];
  const double escala = 256.0 * std::pow(2.0, zoom);
  const double x = kAncho / 2 + (s.longitud - centro.longitud) * escala / 360;
  const double y = kAlto / 2 + (mercY(centro.latitud) - mercY(s.latitud)) * escala / (2 * std::numbers::pi);
  std::printf("%ld %ld\n", std::lround(x), std::lround(y - kSobrePunta));
}
