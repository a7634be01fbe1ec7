#pragma once
// The local link and the processor weighed against the rate a run reached: which of them,
// if any, probably set that rate. A verdict only where the evidence supports it; a rate well
// below every local limit gets none. The thresholds and their sources are in
// docs/enlace_local.md.

#include <cstdint>
#include <string>

#include "lectura_enlace.h"

namespace umbrales {
// TCP over Wi-Fi carries about half to seven tenths of the radio's rate: a run at half of
// it or more has met the radio's ceiling.
inline constexpr double kFraccionWifi = 0.5;
// TCP over Ethernet carries at most about 94 % of the line rate (frame, IP and TCP
// headers); at 85 % the card is the ceiling.
inline constexpr double kFraccionEthernet = 0.85;
// One core busy almost all the time, and one of the program's own threads holding most of
// a core: the program waited for the processor.
inline constexpr double kNucleoSaturado = 95;
inline constexpr double kHiloSaturado = 90;
}  // namespace umbrales

// What follows "Enlace local: ", e.g. "wlan0, Wi-Fi a 433 Mbit/s, señal 62 %",
// "eth0, Ethernet, velocidad desconocida".
std::string textoEnlace(const LecturaEnlace& e);

// What follows "Límite probable: " for a run whose peak was `kbps` kbit/s, e.g.
// "tarjeta de red a 100 Mbit/s"; empty when there is no verdict.
std::string veredictoEnlace(const LecturaEnlace& e, int64_t kbps);

// The information panel's one line for it: "Límite probable: …" when there is a verdict,
// else "Enlace local: …"; "Enlace local: –" until a run has read it.
std::string textoPanelEnlace(const LecturaEnlace& e, int64_t kbps);
