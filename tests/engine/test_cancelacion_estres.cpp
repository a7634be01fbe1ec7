// Cancels through the controller at random instants of five-download runs: while the
// server is checked (the press is ignored: there is no run yet), while the workers
// connect, ask for the size, download, or end, and during the closing message. Every run
// must end, with every worker finished and released once and no thread left behind.
//
// ZARVEL_ITERACIONES sets the number of runs (bench/fiabilidad runs the long form).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include "banco_controlador.h"
#include "descarga.h"
#include "http/http_client.h"
#include "http/memory_sink.h"
#include "http/transport.h"
#include "iteraciones.h"
#include "recursos_proceso.h"
#include "segundos.h"
#include "servidor_guion.h"
#include "sirve_fichero.h"

namespace {

using namespace std::chrono_literals;

// Where in the run a press landed, judged from what the UI thread can see.
enum Fase { Preflight, SinDatos, Descargando, Acabando, Cierre, Tarde, kFases };
const char* const kNombresFase[] = {"during the pre-flight", "connecting or asking the size",
                                    "downloading",           "some workers finished",
                                    "closing message",       "after the run"};

}  // namespace

TEST(CancelacionEstres, CincoDescargasCanceladasEnCualquierMomento) {
  // The short form does 300 runs, or as many as fit in 45 s once 100 are done: a sanitizer
  // on a busy machine must not push the test over its time limit.
  const bool largo = std::getenv("ZARVEL_ITERACIONES") != nullptr;
  const int n = iteraciones("ZARVEL_ITERACIONES", 300);
  std::thread([] {}).join();  // sanitizer runtimes start a helper thread with the first thread
  const int hilosAntes = hilosVivos();

  // The file comes in pieces with short pauses, so that a download lasts a few ms and a
  // press can land inside it; every third connection is closed after its answer, so that
  // both a reused and a new connection carry the download.
  std::atomic<int> numero{0}, peticiones{0};
  Fichero fichero{
      .tam = 131072, .trozos = 4, .pausaMs = 1, .antesDeResponder = [&](Conexion&, const std::string&) {
        ++peticiones;
        return true;
      }};
  const auto abierta = sirveFichero(fichero);
  fichero.cierra = true;
  const auto cerrada = sirveFichero(fichero);
  ServidorGuion s([&](Conexion& c) { (++numero % 3 == 0 ? cerrada : abierta)(c); });
  const std::string url = s.base() + "/speed-test/download.bin";

  // Runs without a press give the time scale of the random instants (several times longer
  // under a sanitizer): the quickest of three.
  double escala = 1e9;
  for (int i = 0; i < 3; ++i) {
    BancoControlador b;
    b.vista.modo = 1;
    b.confirma(url);
    const auto t0 = std::chrono::steady_clock::now();
    b.controlador.cxButton2Click();
    escala = std::min(escala, segundos(t0));
    ASSERT_EQ(b.titulos(), std::vector<std::string>{kTituloFin});
  }

  std::mt19937 azar(20261216);
  int fases[kFases] = {};
  int canceladas = 0;
  double peor = 0;
  const auto inicio = std::chrono::steady_clock::now();
  int hechas = 0;
  for (int i = 0; i < n; ++i, ++hechas) {
    if (!largo && i >= 100 && segundos(inicio) > 45) break;
    BancoControlador b;
    b.vista.modo = 1;
    b.confirma(url);
    // A message box serves events while it is up, a second press among them.
    b.vista.alMensaje = [&b](const Mensaje&) { b.atiendePendientes(); };
    bool enCurso = true;
    const int base = peticiones.load();
    auto pulsa = [&](bool enPreflight) {
      if (!enCurso) return ++fases[Tarde], void();
      if (enPreflight) {
        ++fases[Preflight];
      } else if (!b.estado.descarga1) {
        ++fases[Cierre];
      } else {
        int terminadas = 0, conDatos = 0;
        for (int k = 1; k <= 5; ++k) {
          terminadas += b.estado.descarga(k)->testterminado.load();
          conDatos += b.estado.descarga(k)->progreso.load() > 0;
        }
        ++fases[terminadas ? Acabando : conDatos ? Descargando : SinDatos];
      }
      b.controlador.cxButton2Click();
    };
    // Up to the length of a whole run: some presses come after the end.
    const auto retardo = std::chrono::microseconds(
        static_cast<int64_t>(std::uniform_real_distribution<double>(0, 1.0)(azar) * escala * 1e6));
    std::thread pulsador([&] {
      std::this_thread::sleep_for(retardo);
      // Pressed while only the check had reached the server: handled during the check, and
      // ignored there.
      const bool enPreflight = peticiones.load() - base <= 1;
      b.bucle.publica([&pulsa, enPreflight] { pulsa(enPreflight); });
    });
    const auto t0 = std::chrono::steady_clock::now();
    b.controlador.cxButton2Click();
    enCurso = false;
    const double t = segundos(t0);
    pulsador.join();
    b.atiendePendientes();
    peor = std::max(peor, t);

    ASSERT_LT(t, 5.0) << "run " << i << " took too long to end";
    ASSERT_FALSE(b.titulos().empty());
    ASSERT_EQ(b.titulos().back(), kTituloFin) << "run " << i;
    ASSERT_EQ(b.vista.cuenta("mensaje(" + kTituloFin + ")"), 1) << "run " << i;
    ASSERT_FALSE(b.estado.testencurso);
    for (int k = 1; k <= 5; ++k) ASSERT_FALSE(b.estado.descarga(k)) << "run " << i << " slot " << k;
    ASSERT_EQ(HttpClient::alive(), 0) << "run " << i;
    ASSERT_EQ(Transport::alive(), 0) << "run " << i;
    ASSERT_EQ(MemorySink::alive(), 0) << "run " << i;
    canceladas += b.estado.testcancelado;
  }
  const double total = segundos(inicio);
  s.para();
  EXPECT_EQ(hilosTrasUnirse(hilosAntes), hilosAntes) << "no thread left";
  EXPECT_GT(canceladas, 0);

  std::printf(
      "fiabilidad: cancel stress: %d runs (five downloads) in %.1f s, %d cancelled, longest %.3f s, "
      "uncancelled run %.3f s\n",
      hechas, total, canceladas, peor, escala);
  for (int f = 0; f < kFases; ++f) std::printf("fiabilidad:   press %-30s %d\n", kNombresFase[f], fases[f]);
}
