#include "enlace_sysfs.h"

#include "lector_kernel.h"

namespace {
std::string carpeta(const std::string& interfaz) {
  return "class/net/" + interfaz + "/";
}
}  // namespace

TipoEnlace tipoEnlace(const LectorKernel& sys, const std::string& interfaz) {
  // A name with a slash would read some other file.
  if (interfaz.empty() || interfaz.find('/') != std::string::npos || interfaz == "." || interfaz == "..")
    return TipoEnlace::Otro;
  const std::string c = carpeta(interfaz);
  if (sys.existe(c + "wireless") || sys.existe(c + "phy80211")) return TipoEnlace::WiFi;
  if (sys.entero(c + "type") == 1 && sys.existe(c + "device")) return TipoEnlace::Ethernet;
  return TipoEnlace::Otro;
}

EstadoEthernet estadoEthernet(const LectorKernel& sys, const std::string& interfaz) {
  EstadoEthernet e;
  const std::string c = carpeta(interfaz);
  const auto mbps = sys.entero(c + "speed");
  // -1 is SPEED_UNKNOWN; 0 and the other negatives are no speed either.
  if (mbps && *mbps > 0) e.mbps = *mbps;
  const auto duplex = sys.texto(c + "duplex");
  if (duplex && duplex->rfind("full", 0) == 0) e.duplex = Duplex::Completo;
  if (duplex && duplex->rfind("half", 0) == 0) e.duplex = Duplex::Medio;
  return e;
}
