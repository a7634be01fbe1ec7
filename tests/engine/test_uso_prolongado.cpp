// Long use: many consecutive runs through one controller, as a program left open all day
// would make them: completed, cancelled and failed runs, one and five downloads, plain and
// TLS. After every run the process holds exactly the descriptors and threads it held before
// it; resident memory is measured at run 20 and at the last run.
//
// ZARVEL_EJECUCIONES sets the number of runs (bench/fiabilidad runs the long form).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <thread>

#include "banco_controlador.h"
#include "certificados_prueba.h"
#include "http/http_client.h"
#include "http/memory_sink.h"
#include "http/transport.h"
#include "iteraciones.h"
#include "recursos_proceso.h"
#include "servidor_guion.h"
#include "sirve_fichero.h"

namespace {

enum class Tipo { Completa, Cancelada, PreflightFallido, DescargasFallidas, CompletaTls };

struct Ejecucion {
  Tipo tipo;
  int modo;  // 0: one download, 1: five
};

// The cycle the runs go through.
const Ejecucion kCiclo[] = {
    {Tipo::Completa, 0},          {Tipo::Completa, 1},  {Tipo::Cancelada, 1},   {Tipo::PreflightFallido, 1},
    {Tipo::DescargasFallidas, 1}, {Tipo::Cancelada, 0}, {Tipo::CompletaTls, 1}, {Tipo::DescargasFallidas, 0},
};

// A server for one run. A cancelled run's press is made by the server once, as soon as the
// first download has begun, so that it lands in the middle of the transfer.
std::unique_ptr<ServidorGuion> servidor(const Ejecucion& e, BancoControlador& b,
                                        const CertificadosPrueba::Par& par) {
  ServidorGuion::Guion guion;
  if (e.tipo == Tipo::PreflightFallido) {
    guion = [](Conexion& c) {
      while (!c.leePeticion().empty()) c.envia(respuesta(404, "Content-Length: 9\r\n", "not found"));
    };
  } else if (e.tipo == Tipo::DescargasFallidas) {
    guion = [](Conexion& c) {
      for (std::string p; !(p = c.leePeticion()).empty();)
        c.envia(p.rfind("GET", 0) == 0 ? respuesta(500, "Content-Length: 0\r\n")
                                       : respuesta(200, "Content-Length: 200000\r\n"));
    };
  } else {
    Fichero f{.tam = 200000, .trozos = 4};
    if (e.tipo == Tipo::Cancelada) {
      auto pulsado = std::make_shared<std::atomic<bool>>(false);
      f.antesDelTrozo = [&b, pulsado](Conexion& c, int i) {
        if (i == 0) return true;
        if (!pulsado->exchange(true)) b.bucle.publica([&b] { b.controlador.cxButton2Click(); });
        c.esperaCierre();  // until the cancel cuts the connection
        return false;
      };
    }
    guion = sirveFichero(f);
  }
  if (e.tipo == Tipo::CompletaTls) return std::make_unique<ServidorGuion>(guion, par.certificado, par.clave);
  return std::make_unique<ServidorGuion>(guion);
}

}  // namespace

TEST(UsoProlongado, EjecucionesSeguidasNoDejanNadaAtras) {
  const int n = iteraciones("ZARVEL_EJECUCIONES", 200);
  CertificadosPrueba ca;
  const auto par = ca.servidor("localhost", {"DNS:localhost"});
  OpcionesRed o;
  o.caBundle = ca.ca();
  BancoControlador b(o);
  // The cancel message would otherwise be the only thing recorded for ever.
  b.vista.alMensaje = [&b](const Mensaje&) {
    if (b.vista.mensajes.size() > 16) b.vista.mensajes.erase(b.vista.mensajes.begin());
  };

  auto ejecuta = [&](int i) {
    const Ejecucion& e = kCiclo[i % std::size(kCiclo)];
    b.vista.modo = e.modo;
    b.vista.llamadas.clear();
    b.vista.textos.clear();
    b.vista.mensajes.clear();
    {
      auto s = servidor(e, b, par);
      if (e.tipo == Tipo::CompletaTls) {
        b.confirma("https://localhost:" + std::to_string(s->puerto()) + "/speed-test/download.bin", 0);
      } else {
        b.confirma(s->base() + "/speed-test/download.bin");
      }
      b.controlador.cxButton2Click();
      b.atiendePendientes();
    }
    std::vector<std::string> esperados;
    switch (e.tipo) {
      case Tipo::PreflightFallido:
        esperados = {kTituloFallo};
        break;
      case Tipo::Cancelada:
        esperados = {kTituloCancelado, kTituloFin};
        break;
      default:
        esperados = {kTituloFin};
    }
    EXPECT_EQ(b.titulos(), esperados) << "run " << i;
    if (e.tipo == Tipo::DescargasFallidas) {
      EXPECT_EQ(b.vista.lineas[1], "Hilo 1: ¡Error!") << "run " << i;
    }
  };

  // One whole cycle first: libraries set up what they keep for the life of the process.
  for (int i = 0; i < static_cast<int>(std::size(kCiclo)); ++i) ejecuta(i);
  const int fdsBase = descriptoresAbiertos();
  const int hilosBase = hilosVivos();
  int64_t rss20 = 0, rssMitad = 0;
  for (int i = 1; i <= n; ++i) {
    ejecuta(i);
    ASSERT_EQ(descriptoresAbiertos(), fdsBase) << "run " << i;
    ASSERT_EQ(hilosTrasUnirse(hilosBase), hilosBase) << "run " << i;
    ASSERT_EQ(HttpClient::alive(), 0) << "run " << i;
    ASSERT_EQ(Transport::alive(), 0) << "run " << i;
    ASSERT_EQ(MemorySink::alive(), 0) << "run " << i;
    if (i == 20) rss20 = rssKiB();
    if (i == n / 2) rssMitad = rssKiB();
  }
  const int64_t rssFin = rssKiB();
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // A sanitizer holds freed memory back on purpose: its growth says nothing of ours.
  constexpr bool juzgaMemoria = false;
#else
  constexpr bool juzgaMemoria = true;
#endif
  std::printf(
      "fiabilidad: long use: %d runs, %d descriptors and %d threads after every run, RSS %lld KiB at run 20, "
      "%lld KiB at run %d, %lld KiB at run %d (%+lld KiB from run 20)\n",
      n, fdsBase, hilosBase, static_cast<long long>(rss20), static_cast<long long>(rssMitad), n / 2,
      static_cast<long long>(rssFin), n, static_cast<long long>(rssFin - rss20));
  // Memory is measured, not judged, beyond a bound no sound engine comes near.
  if (juzgaMemoria) {
    EXPECT_LT(rssFin - rss20, 20 * 1024);
  }
}
