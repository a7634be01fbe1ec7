// Prints the catalogue's network side, one row per line: index, scheme, host, path
// (tab-separated). The end-to-end world builds its hosts file and nginx sites from it, so
// the tests follow the catalogue instead of a hand-made copy.

#include <iostream>

#include "catalogo.h"

int main() {
  for (int i = 0; i < kNumServidores; ++i) {
    const std::string_view url = servidores[static_cast<size_t>(i)].url;
    const size_t esquema = url.find("://");
    const size_t ruta = url.find('/', esquema + 3);
    std::cout << i << '\t' << url.substr(0, esquema) << '\t' << url.substr(esquema + 3, ruta - esquema - 3)
              << '\t' << url.substr(ruta) << '\n';
  }
}
