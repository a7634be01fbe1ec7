#pragma once
// What sysfs says about a network interface, read without privileges: whether it is a
// radio, a wired card or something else (loopback, a tunnel, a bridge), and for a wired card
// its negotiated speed and duplex. A speed of -1 (virtual cards, a link that is down) or a
// file that cannot be read is unknown, never a figure.

#include <cstdint>
#include <string>

#include "lectura_enlace.h"

class LectorKernel;

// `sys` reads under /sys (or a test's stand-in). A radio has a `wireless` folder or a
// `phy80211` link; a wired card is of ARP type 1 (Ethernet) and has a device behind it
// (bridges, bonds, veth and tap devices are type 1 too, but have none).
TipoEnlace tipoEnlace(const LectorKernel& sys, const std::string& interfaz);

struct EstadoEthernet {
  int64_t mbps = -1;
  Duplex duplex = Duplex::Desconocido;
};
EstadoEthernet estadoEthernet(const LectorKernel& sys, const std::string& interfaz);
