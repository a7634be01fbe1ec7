// The download worker: its two requests, its figures, the readout hand-over, every way it
// can end, and the cancel at each moment of its life.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "certificados_prueba.h"
#include "descarga.h"
#include "escuchas.h"
#include "hito.h"
#include "http/http_client.h"
#include "http/memory_sink.h"
#include "http/transport.h"
#include "servidor_guion.h"
#include "sin_objetos_vivos.h"
#include "sirve_fichero.h"

namespace {

using namespace std::chrono_literals;

// Waits (at most `limite`) for the worker to report; returns the seconds it took.
double esperaFin(const Descarga& d, std::chrono::milliseconds limite = 8000ms) {
  const auto t0 = std::chrono::steady_clock::now();
  while (!d.testterminado && std::chrono::steady_clock::now() - t0 < limite) std::this_thread::sleep_for(1ms);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

Descarga::Entorno entorno(const std::string& url) {
  Descarga::Entorno e;
  e.url = url;
  return e;
}

}  // namespace

TEST(Descarga, DosPeticionesConSusAgentesYFinLimpio) {
  ServidorGuion s(sirveFichero({.tam = 1000}));
  {
    Descarga d(entorno(s.base() + "/f"));
    d.Start();
    esperaFin(d);
    ASSERT_TRUE(d.testterminado);
    EXPECT_FALSE(d.errortest);
    EXPECT_EQ(d.vmedia, 0) << "a finished worker holds no rate";
    EXPECT_EQ(d.progreso, 100);
    EXPECT_EQ(d.tamfichero, 1000);
    EXPECT_FALSE(d.web) << "the client is released before testterminado";
    const auto p = s.peticiones();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].rfind("HEAD /f HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(p[0].find("User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"), std::string::npos);
    EXPECT_EQ(p[1].rfind("GET /f HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(p[1].find("User-Agent: Zarvel - SpeedTest\r\n"), std::string::npos);
  }
  sinObjetosVivos();
}

// The readout runs on the 4th, 8th ... notification only, and at most once in
// kEntregaMinimaMs: a 4th notification sooner after the last hand-over is skipped, and the
// next chance is four notifications later. Real receives on a clock the test sets: the
// server writes each piece once the worker has taken the one before (its byte count is
// stored after it read the clock), so that each is a receive of its own and is seen at
// its own instant.
struct CasoEntrega {
  const char* nombre;
  std::vector<int64_t> instantes;  // ms of each receive
  int llamadas;
  friend void PrintTo(const CasoEntrega& c, std::ostream* os) { *os << c.nombre; }
};

class Entrega : public testing::TestWithParam<CasoEntrega> {};

TEST_P(Entrega, CadaCuartoAvisoYNoAntesDeDiezMs) {
  const auto& c = GetParam();
  const int recepciones = static_cast<int>(c.instantes.size());
  constexpr int64_t kTrozo = 100;
  std::atomic<int64_t> ahora{c.instantes[0]};
  std::atomic<const Descarga*> trabajador{nullptr};
  ServidorGuion s(sirveFichero(
      {.tam = kTrozo * recepciones, .trozos = recepciones, .antesDelTrozo = [&](Conexion&, int i) {
         const Descarga* d = trabajador.load();
         while (d->bytesrecibidos.load() < kTrozo * i) {
           if (d->testterminado) return false;
           std::this_thread::sleep_for(1ms);
         }
         ahora = c.instantes[static_cast<std::size_t>(i)];
         return true;
       }}));
  std::atomic<int> n{0};
  auto e = entorno(s.base() + "/f");
  e.muestraDatos = [&] { ++n; };
  e.reloj = [&] { return ahora.load(); };
  Descarga d(e);
  trabajador = &d;
  d.Start();
  esperaFin(d);
  s.para();  // before the worker goes: the script reads it
  EXPECT_EQ(d.contadordatos, recepciones);
  EXPECT_EQ(n, c.llamadas);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Entrega,
    testing::Values(CasoEntrega{"tres", {0, 10, 20}, 0}, CasoEntrega{"cuatro", {0, 10, 20, 30}, 1},
                    CasoEntrega{"ocho", {0, 10, 20, 30, 40, 50, 60, 70}, 2},
                    CasoEntrega{"nueve", {0, 10, 20, 30, 40, 50, 60, 70, 80}, 2},
                    // The first hand-over waits for no one.
                    CasoEntrega{"ochoEnUnMs", {0, 0, 0, 0, 0, 0, 0, 0}, 1},
                    // The 8th receive 9 ms, then 10 ms, after the hand-over at the 4th.
                    CasoEntrega{"nueveMs", {0, 1, 2, 3, 4, 5, 6, 12}, 1},
                    CasoEntrega{"diezMs", {0, 1, 2, 3, 4, 5, 6, 13}, 2},
                    // A skipped 8th leaves the 4th's time: the 12th, 10 ms after the 4th though
                    // only 1 ms after the 8th, hands over.
                    CasoEntrega{"saltadaNoCuenta", {0, 1, 2, 3, 4, 5, 6, 12, 12, 12, 12, 13}, 2}),
    [](const auto& p) { return std::string(p.param.nombre); });

// Trabajo's maths with a clock the test controls.
struct CasoTrabajo {
  int64_t tinicial, ahora, tamfichero, cuenta;
  int64_t vmedia, progreso;
};

class Trabajo : public testing::TestWithParam<CasoTrabajo> {};

TEST_P(Trabajo, TasaYProgreso) {
  const auto c = GetParam();
  auto e = entorno("http://unused.invalid/");
  e.reloj = [&] { return c.ahora; };
  Descarga d(e);
  d.buffer = std::make_unique<MemorySink>();
  d.buffer->seek(77);
  d.tinicial = c.tinicial;
  d.tamfichero = c.tamfichero;
  d.Trabajo(nullptr, 0, c.cuenta);
  EXPECT_EQ(d.vmedia, c.vmedia);
  EXPECT_EQ(d.progreso, c.progreso);
  EXPECT_EQ(d.tfinal, c.ahora);
  EXPECT_EQ(d.bytesrecibidos, c.cuenta);
  EXPECT_EQ(d.buffer->position(), 0u) << "each part is written over the previous one";
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Trabajo,
    testing::Values(CasoTrabajo{0, 1000, 3, 999, 7, 33300}, CasoTrabajo{0, 1000, 3, 1, 0, 33},
                    CasoTrabajo{0, 400, 100, 150, 3, 150},
                    // Less than 250 ms since the request: no rate yet, however much has
                    // arrived (a burst in 4 ms, or none).
                    CasoTrabajo{1000, 1004, 1000, 500, 0, 50}, CasoTrabajo{1000, 1249, 1000, 500, 0, 50},
                    CasoTrabajo{1000, 1250, 1000, 500, 16, 50}, CasoTrabajo{5000, 5000, 100, 50, 0, 50},
                    // No size announced, or an empty file: progress stays 0.
                    CasoTrabajo{0, 800, -1, 100, 1, 0}, CasoTrabajo{0, 800, 0, 100, 1, 0}));

TEST(Descarga, CuerpoMasLargoQueElAnunciadoPasaDeCien) {
  ServidorGuion s(sirveFichero({.tam = 100, .cuerpo = 150}));
  Descarga d(entorno(s.base() + "/f"));
  d.Start();
  esperaFin(d);
  EXPECT_FALSE(d.errortest);
  EXPECT_EQ(d.progreso, 150);
}

TEST(Descarga, CuerpoVacioSinAvisos) {
  ServidorGuion s(sirveFichero({.tam = 0}));
  Descarga d(entorno(s.base() + "/f"));
  d.Start();
  esperaFin(d);
  EXPECT_FALSE(d.errortest);
  EXPECT_EQ(d.contadordatos, 0);
  EXPECT_EQ(d.vmedia, 0);
  EXPECT_EQ(d.progreso, 0);
}

TEST(Descarga, ErrorDeLaLecturaAcabaLaDescarga) {
  ServidorGuion s(sirveFichero({.tam = 4000, .trozos = 8, .aparte = true}));
  auto e = entorno(s.base() + "/f");
  e.muestraDatos = [] { throw std::runtime_error("readout failed"); };
  Descarga d(e);
  d.Start();
  esperaFin(d);
  EXPECT_TRUE(d.errortest);
  EXPECT_EQ(d.contadordatos, 4) << "the failing readout ended the transfer";
}

TEST(Descarga, ConexionRechazada) {
  // A port nobody listens on: bind, read the number, close.
  const int f = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(f, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(f, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(f);
  Descarga d(entorno("http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/f"));
  d.Start();
  EXPECT_LT(esperaFin(d), 2.0) << "at once, not after the 5 s connect time-out";
  EXPECT_TRUE(d.errortest);
}

// The cancel, at every moment of a worker's life: it always ends promptly (well before the
// 5 s time-outs that would end it otherwise), through its failure path, with every object
// released once.
enum class Momento { AntesDeEmpezar, Conectando, PidiendoTamano, Descargando, Terminado };

class Cancelacion : public testing::TestWithParam<Momento> {};

TEST_P(Cancelacion, TerminaEnseguida) {
  const Momento m = GetParam();
  {
    EscuchaLlena llena;
    Hito enFase;  // the server is waiting in the moment of the case
    ServidorGuion s([m, &enFase](Conexion& c) {
      c.leePeticion();
      if (m == Momento::PidiendoTamano) return enFase.marca(), c.esperaCierre();
      c.envia(respuesta(200, "Content-Length: 1000000000\r\n"));
      c.leePeticion();
      c.envia(respuesta(
          200, "Content-Length: " + std::string(m == Momento::Terminado ? "5" : "1000000000") + "\r\n"));
      if (m == Momento::Terminado) return (void)c.envia("hello"), c.esperaCierre();
      for (bool primero = true; c.enviaCuerpo(1 << 20, 1 << 16); primero = false) {
        if (primero) enFase.marca();
        c.espera(5);
      }
    });
    Descarga d(entorno(m == Momento::Conectando ? llena.url() : s.base() + "/f"));
    if (m == Momento::AntesDeEmpezar) d.Desconecta();
    d.Start();
    if (m == Momento::Terminado) esperaFin(d);
    if (m == Momento::Conectando) {
      ASSERT_TRUE(llena.esperaIntento());
    } else if (m == Momento::PidiendoTamano || m == Momento::Descargando) {
      ASSERT_TRUE(enFase.espera());
    }
    const auto t0 = std::chrono::steady_clock::now();
    d.Desconecta();
    esperaFin(d);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 2.0);
    EXPECT_TRUE(d.testterminado);
    EXPECT_EQ(d.errortest, m != Momento::Terminado);
    if (m == Momento::AntesDeEmpezar) {
      EXPECT_EQ(s.conexiones(), 0) << "no traffic after an early cancel";
    }
  }
  sinObjetosVivos();
}

INSTANTIATE_TEST_SUITE_P(Momentos, Cancelacion,
                         testing::Values(Momento::AntesDeEmpezar, Momento::Conectando,
                                         Momento::PidiendoTamano, Momento::Descargando, Momento::Terminado));

TEST(Descarga, TransporteTlsLlevaHttpYHttpsVerificado) {
  CertificadosPrueba ca;
  const auto par = ca.servidor("localhost", {"DNS:localhost"});
  ServidorGuion plano(sirveFichero({.tam = 1000}));
  ServidorGuion seguro(sirveFichero({.tam = 1000}), par.certificado, par.clave);
  for (const std::string& url :
       {plano.base() + "/f", "https://localhost:" + std::to_string(seguro.puerto()) + "/f"}) {
    auto e = entorno(url);
    e.tls = true;
    e.caBundle = ca.ca();
    Descarga d(e);
    d.Start();
    esperaFin(d);
    EXPECT_FALSE(d.errortest) << url;
    EXPECT_EQ(d.progreso, 100) << url;
  }
  // The plain transport refuses the https URL before any traffic.
  Descarga d(entorno("https://localhost:" + std::to_string(seguro.puerto()) + "/f"));
  const int antes = seguro.conexiones();
  d.Start();
  esperaFin(d);
  EXPECT_TRUE(d.errortest);
  EXPECT_EQ(seguro.conexiones(), antes);
}

TEST(Descarga, LiberarEsperaAlHilo) {
  ServidorGuion s(sirveFichero({.tam = 10}));
  std::atomic<bool> acabado{false};
  auto e = entorno(s.base() + "/f");
  // Runs on the worker's thread after testterminado: the release must wait for it.
  e.alTerminar = [&] {
    std::this_thread::sleep_for(200ms);
    acabado = true;
  };
  auto d = std::make_unique<Descarga>(e);
  d->Start();
  esperaFin(*d);
  d.reset();
  EXPECT_TRUE(acabado);
}

TEST(Descarga, CancelacionEnInstantesAleatorios) {
  // The cancel races the worker at random instants: before its client exists, in the
  // connect, in either request, while it releases its objects. It must always end.
  ServidorGuion s(sirveFichero({.tam = 300000, .trozos = 10}));
  std::mt19937 azar(12345);
  for (int i = 0; i < 300; ++i) {
    {
      Descarga d(entorno(s.base() + "/f"));
      d.Start();
      std::this_thread::sleep_for(std::chrono::microseconds(azar() % 3000));
      d.Desconecta();
      ASSERT_LT(esperaFin(d), 2.0) << "iteration " << i;
    }
    ASSERT_EQ(HttpClient::alive(), 0);
  }
  sinObjetosVivos();
}
