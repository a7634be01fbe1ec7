#include "veredicto_enlace.h"

#include <cmath>

namespace {

std::string mbps(int64_t m) {
  return std::to_string(m) + " Mbit/s";
}

// The radio's rate in whole Mbit/s as shown (NetworkManager gives kbit/s).
int64_t wifiMbps(const LecturaEnlace& e) {
  return std::llround(static_cast<double>(e.wifiKbps) / 1000.0);
}

std::string conSenal(const LecturaEnlace& e, const std::string& s) {
  return e.senal >= 0 ? s + ", señal " + std::to_string(e.senal) + " %" : s;
}

}  // namespace

std::string textoEnlace(const LecturaEnlace& e) {
  if (!e.medida) return "sin medir";
  if (e.interfaz.empty()) return "interfaz desconocida";
  const std::string desconocida = ", velocidad desconocida";
  switch (e.tipo) {
    case TipoEnlace::Ethernet: {
      if (e.ethernetMbps <= 0) return e.interfaz + ", Ethernet" + desconocida;
      std::string s = e.interfaz + ", Ethernet a " + mbps(e.ethernetMbps);
      if (e.duplex == Duplex::Completo) s += ", dúplex completo";
      if (e.duplex == Duplex::Medio) s += ", semidúplex";
      return s;
    }
    case TipoEnlace::WiFi:
      if (e.wifiKbps <= 0) return e.interfaz + ", Wi-Fi" + desconocida;
      return conSenal(e, e.interfaz + ", Wi-Fi a " + mbps(wifiMbps(e)));
    case TipoEnlace::Otro:
      break;
  }
  return e.interfaz + ", otro tipo" + desconocida;
}

std::string veredictoEnlace(const LecturaEnlace& e, int64_t kbps) {
  if (!e.medida || kbps <= 0) return {};
  const double alcanzada = static_cast<double>(kbps);
  if (e.tipo == TipoEnlace::WiFi && e.wifiKbps > 0 &&
      alcanzada >= umbrales::kFraccionWifi * static_cast<double>(e.wifiKbps))
    return conSenal(e, "Wi-Fi (enlace a " + mbps(wifiMbps(e))) + ")";
  if (e.tipo == TipoEnlace::Ethernet && e.ethernetMbps > 0 &&
      alcanzada >= umbrales::kFraccionEthernet * 1000.0 * static_cast<double>(e.ethernetMbps))
    return "tarjeta de red a " + mbps(e.ethernetMbps);
  if (e.nucleoMax >= umbrales::kNucleoSaturado && e.hiloMax >= umbrales::kHiloSaturado)
    return "CPU (un núcleo al " + std::to_string(std::llround(e.nucleoMax)) + " %)";
  return {};
}

std::string textoPanelEnlace(const LecturaEnlace& e, int64_t kbps) {
  if (!e.medida) return "Enlace local: –";
  const std::string limite = veredictoEnlace(e, kbps);
  return limite.empty() ? "Enlace local: " + textoEnlace(e) : "Límite probable: " + limite;
}
