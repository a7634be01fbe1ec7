#pragma once
// The eighteen built-in test servers. The row index ties together the map marker, the
// confirm button's caption and the URL that a run downloads, so it is the only key.
// Texts are UTF-8; "\r" in a caption is its line break, "\r\n" separates the lines of
// an info window's HTML.

#include <array>
#include <string_view>

struct EstadoTest;

struct Servidor {
  std::string_view url;
  std::string_view descripcion;
  std::string_view rotulo;
  double latitud;
  double longitud;
  std::string_view infohtml;
};

inline constexpr int kNumServidores = 18;
inline constexpr std::string_view kTituloMarcador = "TMarker";

extern const std::array<Servidor, kNumServidores> servidores;

// Confirm lookup: for a row index, copies the row's URL and description into the test
// state (and records the row as the confirmed one); for any other index changes nothing.
// Returns whether a row was applied.
bool confirmaServidor(EstadoTest& estado, int indice);

// Caption lookup: the row's rotulo, or nullptr for an index without a row.
const std::string_view* rotuloServidor(int indice);
