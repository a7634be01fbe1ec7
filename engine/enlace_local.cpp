#include "enlace_local.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "enlace_sysfs.h"
#include "interfaz_local.h"
#include "lector_kernel.h"
#include "mediana.h"
#include "uso_cpu.h"

namespace {

using Reloj = std::chrono::steady_clock;

}  // namespace

EnlaceLocal::EnlaceLocal() : EnlaceLocal(Fuentes{}) {}

EnlaceLocal::EnlaceLocal(Fuentes fuentes) : fuentes_(std::move(fuentes)) {}

EnlaceLocal::~EnlaceLocal() {
  termina();
}

void EnlaceLocal::empieza(const std::string& direccion, int puerto) {
  termina();
  {
    std::lock_guard lock(mutex_);
    parar_ = false;
  }
  lectura_ = {};
  hilo_ = std::thread([this, direccion, puerto] { bucle(direccion, puerto); });
}

LecturaEnlace EnlaceLocal::termina() {
  if (!hilo_.joinable()) return {};
  {
    std::lock_guard lock(mutex_);
    parar_ = true;
  }
  aviso_.notify_all();
  hilo_.join();
  return lectura_;
}

bool EnlaceLocal::espera(int64_t ms) {
  std::unique_lock lock(mutex_);
  return aviso_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return parar_; });
}

void EnlaceLocal::bucle(const std::string& direccion, int puerto) {
  const LectorKernel sys(fuentes_.raizSys);
  const LectorKernel proc(fuentes_.raizProc);
  LecturaEnlace e;
  e.medida = true;
  e.interfaz = fuentes_.interfaz ? fuentes_.interfaz(direccion, puerto)
                                 : interfazDeDireccion(direccionLocalHacia(direccion, puerto));
  e.tipo = tipoEnlace(sys, e.interfaz);
  FuenteWifi* wifi = e.tipo == TipoEnlace::WiFi ? fuentes_.wifi.get() : nullptr;

  std::vector<double> nucleos, hilos;
  std::vector<int64_t> tasasWifi;
  auto leeWifi = [&] {
    if (!wifi) return;
    const LecturaWifi w = wifi->lee(e.interfaz);
    if (w.kbps > 0) tasasWifi.push_back(w.kbps);
    if (w.senal >= 0) e.senal = w.senal;
  };
  TiemposCpu previo = leeTiemposCpu(proc);
  Reloj::time_point cuando = Reloj::now();
  leeWifi();
  for (bool ultima = false; !ultima;) {
    ultima = espera(fuentes_.periodoMs);
    // The stretch from the last sample to the end counts when it is long enough for the
    // kernel's clock ticks (10 ms each) to say something.
    const auto ahora = Reloj::now();
    if (!ultima || ahora - cuando >= std::chrono::milliseconds(fuentes_.periodoMs / 2)) {
      TiemposCpu t = leeTiemposCpu(proc);
      const UsoCpu u = usoEntre(previo, t);
      if (u.nucleoMax >= 0) nucleos.push_back(u.nucleoMax);
      if (u.hiloMax >= 0) hilos.push_back(u.hiloMax);
      previo = std::move(t);
      cuando = ahora;
    }
    leeWifi();
  }
  e.nucleoMax = mediana(nucleos, -1.0);
  e.hiloMax = mediana(hilos, -1.0);
  e.wifiKbps = mediana(tasasWifi, int64_t{-1});
  if (e.tipo == TipoEnlace::Ethernet) {
    const EstadoEthernet eth = estadoEthernet(sys, e.interfaz);
    e.ethernetMbps = eth.mbps;
    e.duplex = eth.duplex;
  }
  lectura_ = e;
}
