#pragma once
// What a run found out about this computer's own side of the connection: the interface
// that carried it, that interface's rate, and how busy the processor was. The copied summary
// and the information panel show it, and the verdict (veredicto_enlace.h) weighs it against
// the rate the run reached. A figure below 0 is unknown and is never shown as a number.

#include <cstdint>
#include <string>

enum class TipoEnlace { Otro, Ethernet, WiFi };
enum class Duplex { Desconocido, Completo, Medio };

struct LecturaEnlace {
  bool medida = false;   // the run read it (no reader, or a run not yet ended: false)
  std::string interfaz;  // the interface's name; empty when no interface has the address
  TipoEnlace tipo = TipoEnlace::Otro;
  int64_t ethernetMbps = -1;  // Ethernet: the card's negotiated speed, from sysfs
  Duplex duplex = Duplex::Desconocido;
  int64_t wifiKbps = -1;  // Wi-Fi: the median of the rates the radio reported in the run
  int senal = -1;         // Wi-Fi: the access point's signal strength, %, at the last sample
  // The processor over the run: the median, over the sampling intervals, of the busiest
  // core's use and of the busiest of the program's own threads' share of one core (%).
  double nucleoMax = -1;
  double hiloMax = -1;
};

// One reading of a Wi-Fi interface's radio, as NetworkManager reports it.
struct LecturaWifi {
  int64_t kbps = -1;  // the current transmit rate
  int senal = -1;     // the access point's strength, 0 to 100
};

// Where the Wi-Fi rate comes from. Called on the sampler's thread; it must return within a
// fraction of a second (a bus that does not answer is no reading, not a wait).
class FuenteWifi {
 public:
  virtual ~FuenteWifi() = default;
  // None (both figures below 0) when nothing on this computer knows the interface.
  virtual LecturaWifi lee(const std::string& interfaz) = 0;
};
