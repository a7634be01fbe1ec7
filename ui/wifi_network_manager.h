#pragma once
// The Wi-Fi radio's rate and signal as NetworkManager reports them over the system bus:
// the device's `Device.Wireless` Bitrate (kbit/s) and its active access point's Strength
// (%). Read without privileges; where NetworkManager is absent, or the bus does not answer
// within the time-out, there is no reading. Only reads: the program never asks it to do
// anything.
//
// Called on the local link's sampler thread (enlace_local.h), never on the UI thread: each
// call is a few blocking round trips on a connection of its own, made at the first call.

#include <QString>
#include <memory>

#include "lectura_enlace.h"

class WifiNetworkManager : public FuenteWifi {
 public:
  // `direccionBus` empty: the system bus (DBUS_SYSTEM_BUS_ADDRESS, else the standard
  // socket). `esperaMs` bounds each call.
  explicit WifiNetworkManager(QString direccionBus = {}, int esperaMs = 200);
  ~WifiNetworkManager() override;

  LecturaWifi lee(const std::string& interfaz) override;

 private:
  struct Conexion;
  QString direccionBus_;
  int esperaMs_;
  std::unique_ptr<Conexion> conexion_;
};
