// The local link: a fake sysfs for each kind of interface, the summary's "Enlace local" and
// "Límite probable" lines and the verdict for the rate a run reached; then the real route,
// interfaces and sysfs of the machine the test runs on.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <sstream>
#include <thread>
#include <vector>

#include "enlace_local.h"
#include "enlace_sysfs.h"
#include "interfaz_local.h"
#include "lector_kernel.h"
#include "raiz_falsa.h"
#include "resultado_run.h"
#include "veredicto_enlace.h"

namespace {

// The summary's lines after the latency under load: "Enlace local" always, "Límite probable"
// when there is a verdict (empty otherwise), and nothing else of theirs.
struct Lineas {
  std::string enlace, limite;
};

Lineas lineasDe(const LecturaEnlace& e, int64_t kbps) {
  ResultadoRun r;
  r.maximaKbps = kbps;
  r.enlace = e;
  std::istringstream in(resumenRun(r));
  std::vector<std::string> v;
  for (std::string l; std::getline(in, l);) v.push_back(l);
  Lineas out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i].rfind("Latencia en carga: ", 0) != 0) continue;
    if (i + 1 < v.size() && v[i + 1].rfind("Enlace local: ", 0) == 0) out.enlace = v[i + 1].substr(14);
    if (i + 2 < v.size() && v[i + 2].rfind("Límite probable: ", 0) == 0) out.limite = v[i + 2].substr(18);
  }
  return out;
}

// The sampler over fake roots, the interface given as the one the route chose.
LecturaEnlace lee(const RaizFalsa& sys, const RaizFalsa& proc, const std::string& interfaz,
                  std::shared_ptr<FuenteWifi> wifi = {}, int esperaMs = 0) {
  EnlaceLocal::Fuentes f;
  f.raizSys = sys.ruta();
  f.raizProc = proc.ruta();
  f.wifi = std::move(wifi);
  f.interfaz = [interfaz](const std::string&, int) { return interfaz; };
  f.periodoMs = 20;
  EnlaceLocal enlace(f);
  enlace.empieza("127.0.0.1", 80);
  if (esperaMs) std::this_thread::sleep_for(std::chrono::milliseconds(esperaMs));
  return enlace.termina();
}

// An interface's folder as sysfs shows it: null fields are files it does not have;
// "CARPETA" stands for a file that cannot be read (sysfs answers EINVAL for the speed of a
// virtual or unplugged card; reading a folder fails the same way).
struct Interfaz {
  const char* nombre;
  const char* tipo = "1";
  bool dispositivo = true;
  const char* speed = nullptr;
  const char* duplex = nullptr;
  const char* radio = nullptr;  // "wireless" or "phy80211"
};

void crea(const RaizFalsa& sys, const Interfaz& i) {
  const std::string c = std::string("class/net/") + i.nombre + "/";
  sys.carpeta(c);
  if (i.tipo) sys.escribe(c + "type", std::string(i.tipo) + "\n");
  if (i.dispositivo) sys.carpeta(c + "device");
  if (i.radio) sys.carpeta(c + i.radio);
  if (i.speed && std::string(i.speed) == "CARPETA")
    sys.carpeta(c + "speed");
  else if (i.speed)
    sys.escribe(c + "speed", std::string(i.speed) + "\n");
  if (i.duplex) sys.escribe(c + "duplex", std::string(i.duplex) + "\n");
}

// A Wi-Fi source that gives `primera` to its first reading and `resto` to every later one.
class WifiFalsa : public FuenteWifi {
 public:
  WifiFalsa(LecturaWifi primera, LecturaWifi resto) : primera_(primera), resto_(resto) {}
  LecturaWifi lee(const std::string& interfaz) override {
    interfaces.push_back(interfaz);
    return lecturas++ == 0 ? primera_ : resto_;
  }
  std::atomic<int> lecturas{0};
  std::vector<std::string> interfaces;  // read after the sampler has been joined

 private:
  LecturaWifi primera_, resto_;
};

}  // namespace

TEST(EnlaceLocal, SinLecturaDiceSinMedir) {
  const Lineas l = lineasDe(LecturaEnlace{}, 940000);
  EXPECT_EQ(l.enlace, "sin medir");
  EXPECT_EQ(l.limite, "");
}

TEST(EnlaceLocal, TarjetasDeSysfs) {
  struct Caso {
    const char* nombre;
    Interfaz interfaz;
    int64_t kbps;
    const char* enlace;
    const char* limite;
  };
  const Caso casos[] = {
      {"1000 full, half the line",
       {"eth0", "1", true, "1000", "full"},
       500000,
       "eth0, Ethernet a 1000 Mbit/s, dúplex completo",
       ""},
      {"1000 full, at the line",
       {"eth0", "1", true, "1000", "full"},
       941000,
       "eth0, Ethernet a 1000 Mbit/s, dúplex completo",
       "tarjeta de red a 1000 Mbit/s"},
      {"100 half, at the line",
       {"enp3s0", "1", true, "100", "half"},
       90000,
       "enp3s0, Ethernet a 100 Mbit/s, semidúplex",
       "tarjeta de red a 100 Mbit/s"},
      {"100 half, just below the threshold",
       {"enp3s0", "1", true, "100", "half"},
       84000,
       "enp3s0, Ethernet a 100 Mbit/s, semidúplex",
       ""},
      {"100, duplex unknown",
       {"enp3s0", "1", true, "100", "unknown"},
       95000,
       "enp3s0, Ethernet a 100 Mbit/s",
       "tarjeta de red a 100 Mbit/s"},
      {"speed -1 (virtual card)",
       {"eth0", "1", true, "-1", "unknown"},
       940000,
       "eth0, Ethernet, velocidad desconocida",
       ""},
      {"speed and duplex missing",
       {"eth0", "1", true, nullptr, nullptr},
       940000,
       "eth0, Ethernet, velocidad desconocida",
       ""},
      {"speed unreadable",
       {"eth0", "1", true, "CARPETA", "full"},
       940000,
       "eth0, Ethernet, velocidad desconocida",
       ""},
      {"speed 0", {"eth0", "1", true, "0", "full"}, 1, "eth0, Ethernet, velocidad desconocida", ""},
      {"bridge: type 1 without a device",
       {"br0", "1", false, "1000", "full"},
       940000,
       "br0, otro tipo, velocidad desconocida",
       ""},
      {"loopback",
       {"lo", "772", false, nullptr, nullptr},
       940000,
       "lo, otro tipo, velocidad desconocida",
       ""},
      {"no type file",
       {"eth0", nullptr, true, "1000", "full"},
       940000,
       "eth0, otro tipo, velocidad desconocida",
       ""},
      {"radio without a Wi-Fi source",
       {"wlan0", "1", true, nullptr, nullptr, "wireless"},
       300000,
       "wlan0, Wi-Fi, velocidad desconocida",
       ""},
  };
  for (const auto& c : casos) {
    RaizFalsa sys, proc;
    crea(sys, c.interfaz);
    const Lineas l = lineasDe(lee(sys, proc, c.interfaz.nombre), c.kbps);
    EXPECT_EQ(l.enlace, c.enlace) << c.nombre;
    EXPECT_EQ(l.limite, c.limite) << c.nombre;
  }
}

TEST(EnlaceLocal, InterfazQueSysfsNoTiene) {
  RaizFalsa sys, proc;
  crea(sys, {"eth0", "1", true, "1000", "full"});
  const std::pair<std::string, const char*> casos[] = {
      {"eth9", "eth9, otro tipo, velocidad desconocida"},
      {"", "interfaz desconocida"},
      // A name that would lead out of the interface's folder reads nothing.
      {"../net/eth0", "../net/eth0, otro tipo, velocidad desconocida"},
  };
  for (const auto& [interfaz, enlace] : casos) {
    const Lineas l = lineasDe(lee(sys, proc, interfaz), 940000);
    EXPECT_EQ(l.enlace, enlace) << interfaz;
    EXPECT_EQ(l.limite, "") << interfaz;
  }
}

TEST(EnlaceLocal, RadioConSuTasa) {
  struct Caso {
    const char* nombre;
    const char* radio;
    LecturaWifi lectura;
    int64_t kbps;
    const char* enlace;
    const char* limite;
  };
  const Caso casos[] = {
      {"433 at 62 %, run at 58 %",
       "phy80211",
       {433300, 62},
       250000,
       "wlan0, Wi-Fi a 433 Mbit/s, señal 62 %",
       "Wi-Fi (enlace a 433 Mbit/s, señal 62 %)"},
      {"433 at 62 %, run at 46 %",
       "wireless",
       {433300, 62},
       200000,
       "wlan0, Wi-Fi a 433 Mbit/s, señal 62 %",
       ""},
      {"54 without a signal figure",
       "wireless",
       {54000, -1},
       27000,
       "wlan0, Wi-Fi a 54 Mbit/s",
       "Wi-Fi (enlace a 54 Mbit/s)"},
      {"no rate known", "wireless", {-1, 40}, 27000, "wlan0, Wi-Fi, velocidad desconocida", ""},
  };
  for (const auto& c : casos) {
    RaizFalsa sys, proc;
    crea(sys, {"wlan0", "1", true, nullptr, nullptr, c.radio});
    auto wifi = std::make_shared<WifiFalsa>(c.lectura, c.lectura);
    const Lineas l = lineasDe(lee(sys, proc, "wlan0", wifi), c.kbps);
    EXPECT_EQ(l.enlace, c.enlace) << c.nombre;
    EXPECT_EQ(l.limite, c.limite) << c.nombre;
    ASSERT_FALSE(wifi->interfaces.empty()) << c.nombre;
    EXPECT_EQ(wifi->interfaces.front(), "wlan0") << c.nombre;
  }
}

// The radio's rate moves with the signal: it is sampled through the run, and one odd sample
// (here the first) does not decide it.
TEST(EnlaceLocal, RadioMuestreadaDuranteElRun) {
  RaizFalsa sys, proc;
  crea(sys, {"wlan0", "1", true, nullptr, nullptr, "wireless"});
  auto wifi = std::make_shared<WifiFalsa>(LecturaWifi{54000, 20}, LecturaWifi{433300, 62});
  EnlaceLocal::Fuentes f;
  f.raizSys = sys.ruta();
  f.raizProc = proc.ruta();
  f.wifi = wifi;
  f.interfaz = [](const std::string&, int) { return "wlan0"; };
  f.periodoMs = 20;
  EnlaceLocal enlace(f);
  enlace.empieza("127.0.0.1", 80);
  for (int i = 0; i < 500 && wifi->lecturas < 3; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const LecturaEnlace e = enlace.termina();
  EXPECT_GE(wifi->lecturas, 4);  // the ones during the run and one more at its end
  EXPECT_EQ(e.wifiKbps, 433300);
  EXPECT_EQ(e.senal, 62);
}

// A wired card is not asked about its radio.
TEST(EnlaceLocal, TarjetaNoPreguntaPorRadio) {
  RaizFalsa sys, proc;
  crea(sys, {"eth0", "1", true, "1000", "full"});
  auto wifi = std::make_shared<WifiFalsa>(LecturaWifi{433300, 62}, LecturaWifi{433300, 62});
  lee(sys, proc, "eth0", wifi, 60);
  EXPECT_EQ(wifi->lecturas, 0);
}

TEST(EnlaceLocal, TerminaSinEmpezar) {
  EnlaceLocal enlace;
  EXPECT_FALSE(enlace.termina().medida);
}

// The route to loopback and the interface that holds the address, on the real system.
TEST(EnlaceLocalReal, RutaEInterfaz) {
  EXPECT_EQ(direccionLocalHacia("127.0.0.1", 80), "127.0.0.1");
  EXPECT_EQ(direccionLocalHacia("servidor", 80), "");
  EXPECT_EQ(interfazDeDireccion("127.0.0.1"), "lo");
  // Loopback holds 127.0.0.1/8: any address of it is loopback's, by its network.
  EXPECT_EQ(interfazDeDireccion("127.0.0.15"), "lo");
  EXPECT_EQ(interfazDeDireccion(""), "");
  EXPECT_EQ(interfazDeDireccion("no es una dirección"), "");

  // The whole sampler on the real /sys and /proc: a run to loopback.
  EnlaceLocal::Fuentes f;
  f.periodoMs = 20;
  EnlaceLocal enlace(f);
  enlace.empieza("127.0.0.1", 80);
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  const LecturaEnlace e = enlace.termina();
  EXPECT_EQ(lineasDe(e, 10000000).enlace, "lo, otro tipo, velocidad desconocida");
  EXPECT_GE(e.nucleoMax, 0);
  EXPECT_LE(e.nucleoMax, 100);
}

// This machine's wired cards as the program would show them: a figure only where sysfs
// gives one, and no card verdict where it does not, whatever the rate.
TEST(EnlaceLocalReal, TarjetasDeEstaMaquina) {
  const LectorKernel sys("/sys");
  for (const std::string& nombre : sys.entradas("class/net")) {
    if (tipoEnlace(sys, nombre) != TipoEnlace::Ethernet) continue;
    LecturaEnlace e;
    e.medida = true;
    e.interfaz = nombre;
    e.tipo = TipoEnlace::Ethernet;
    const EstadoEthernet eth = estadoEthernet(sys, nombre);
    e.ethernetMbps = eth.mbps;
    e.duplex = eth.duplex;
    const auto speed = sys.entero("class/net/" + nombre + "/speed");
    const Lineas l = lineasDe(e, 100000000);
    std::cout << nombre << ": speed " << (speed ? std::to_string(*speed) : "unreadable")
              << " -> Enlace local: " << l.enlace << " / Límite probable: " << l.limite << "\n";
    if (speed && *speed > 0) {
      EXPECT_EQ(l.enlace.rfind(nombre + ", Ethernet a " + std::to_string(*speed) + " Mbit/s", 0), 0u)
          << l.enlace;
    } else {
      EXPECT_EQ(l.enlace, nombre + ", Ethernet, velocidad desconocida");
      EXPECT_EQ(l.limite.rfind("tarjeta", 0), std::string::npos) << l.limite;
    }
  }
}
