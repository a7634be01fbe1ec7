// The run controller through a recording main window and a stand-in UI loop, with real
// workers against the scripted loopback server.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "banco_controlador.h"
#include "bucle_ui.h"
#include "certificados_prueba.h"
#include "controlador_test.h"
#include "descarga.h"
#include "enlace_local.h"
#include "escuchas.h"
#include "estado_test.h"
#include "hito.h"
#include "raiz_falsa.h"
#include "lectura_en_vivo.h"
#include "marcas_run.h"
#include "recursos_proceso.h"
#include "resultado_run.h"
#include "segundos.h"
#include "servidor_guion.h"
#include "sin_objetos_vivos.h"
#include "sirve_fichero.h"
#include "textos.h"
#include "vista_grabadora.h"

namespace {

using namespace std::chrono_literals;

// Serves a file of `tam` bytes to every HEAD and GET, in ten pieces 5 ms apart; GETs after
// the first `rapidas` of them stall (a byte every 100 ms). The first request (the check) is
// answered only once `puerta` is open.
struct Servidor {
  int64_t tam;
  int rapidas = 1000;
  std::atomic<int> gets{0};
  std::atomic<bool> puerta{true};
  std::atomic<bool> primera{true};
  ServidorGuion s;
  explicit Servidor(int64_t t, int r = 1000)
      : tam(t),
        rapidas(r),
        s(sirveFichero({.tam = t,
                        .trozos = 10,
                        .pausaMs = 5,
                        .antesDeResponder =
                            [this](Conexion& c, const std::string&) {
                              if (primera.exchange(false))
                                while (!puerta) c.espera(5);
                              return true;
                            },
                        .antesDelTrozo =
                            [this](Conexion& c, int i) {
                              if (i > 0 || ++gets <= rapidas) return true;
                              while (c.enviaCuerpo(1)) c.espera(100);
                              return false;
                            }})) {}
  std::string url() const { return s.base() + "/speed-test/download.bin"; }
};

using Banco = BancoControlador;
const std::string& kFin = kTituloFin;
const std::string& kCancel = kTituloCancelado;
const std::string& kFallo = kTituloFallo;

}  // namespace

TEST(Controlador, SinServidorSoloAvisa) {
  Banco b;
  b.controlador.cxButton2Click();
  EXPECT_EQ(b.vista.llamadas, std::vector<std::string>{"mensaje(Debe haber un servidor seleccionado)"});
  EXPECT_EQ(b.vista.mensajes[0].texto, textos::kSinServidor.texto);
  EXPECT_EQ(b.vista.mensajes[0].icono, IconoMensaje::Aviso);
  EXPECT_FALSE(b.estado.testencurso);
  EXPECT_FALSE(b.estado.testcancelado);
}

TEST(Controlador, TextoDeCierre) {
  for (auto [pico, texto] : {std::pair<int64_t, std::string>{48213, "48213 Kbps (48 Mbps)"},
                             {999, "999 Kbps (0 Mbps)"},
                             {0, "0 Kbps (0 Mbps)"}}) {
    const Mensaje m = textos::finalizado(pico);
    EXPECT_EQ(m.texto, "La velocidad máxima del test de velocidad ha sido\rde " + texto);
    EXPECT_EQ(m.titulo, kFin);
    EXPECT_EQ(m.icono, IconoMensaje::Informacion);
  }
}

// A failed pre-flight: the failure message, no worker, the graph left running. (Which
// statuses fail is the HTTP layer's table; the hostile corpus tries redirects here too.)
struct CasoPreflight {
  const char* nombre;
  std::string respuesta;  // empty: a refused connection
  bool https = false;
};

class Preflight : public testing::TestWithParam<CasoPreflight> {};

TEST_P(Preflight, FallaSinTrabajadores) {
  const auto c = GetParam();
  ServidorGuion s([c](Conexion& cx) {
    cx.leePeticion();
    cx.envia(c.respuesta);
    cx.esperaCierre();
  });
  Banco b;
  std::string url = s.base() + "/f";
  if (c.respuesta.empty()) {
    url = "http://127.0.0.1:" + std::to_string(s.puerto()) + "/f";
    s.para();
  }
  if (c.https) url = "https://127.0.0.1:" + std::to_string(s.puerto()) + "/f";
  b.confirma(url);
  b.controlador.cxButton2Click();
  EXPECT_EQ(b.vista.llamadas,
            (std::vector<std::string>{"graficaLimpia", "graficaEstiloBarras", "graficaActiva", "servidorOff",
                                      "modoOff", "servidorOn", "modoOn", "mensaje(" + kFallo + ")"}));
  EXPECT_EQ(b.vista.mensajes[0].texto, textos::kFalloServidor.texto);
  EXPECT_FALSE(b.estado.testencurso);
  EXPECT_FALSE(b.estado.descarga1);
  EXPECT_LE(s.peticiones().size(), 1u);
  EXPECT_FALSE(b.estado.ultimoRun) << "a failed check is no run: nothing to copy";
  EXPECT_EQ(b.vista.resultadosVistos, 0) << "the last run's readings stay";
  if (c.https) {
    EXPECT_EQ(s.conexiones(), 0) << "https on the plain transport fails before any traffic";
  }
  sinObjetosVivos();
}

INSTANTIATE_TEST_SUITE_P(Casos, Preflight,
                         testing::Values(CasoPreflight{"notFound", respuesta(404, "Content-Length: 0\r\n")},
                                         CasoPreflight{"refused", ""},
                                         CasoPreflight{"httpsOnPlain", respuesta(200), true}),
                         [](const auto& p) { return std::string(p.param.nombre); });

TEST(Controlador, PreflightSinRespuestaAgotaLaConexion) {
  EscuchaLlena llena;
  Banco b;
  b.confirma(llena.url());
  const auto t0 = std::chrono::steady_clock::now();
  b.controlador.cxButton2Click();
  // The 5 s connect time-out, with what a loaded machine adds.
  const double t = segundos(t0);
  EXPECT_GT(t, 4.9);
  EXPECT_LT(t, 8.0);
  EXPECT_EQ(b.titulos(), std::vector<std::string>{kFallo});
}

TEST(Controlador, PeticionesDeUnaDescargaEnElCable) {
  // The pre-flight is a HEAD of the same form as the worker's size request; then the
  // worker's HEAD and GET.
  Servidor srv(1000);
  Banco b;
  b.vista.modo = 0;
  b.confirma(srv.url());
  b.controlador.cxButton2Click();
  ASSERT_EQ(b.titulos(), std::vector<std::string>{kFin});
  const std::string cabeceras =
      " /speed-test/download.bin HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(srv.s.puerto()) +
      "\r\nAccept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\nUser-Agent: ";
  const std::string head = "HEAD" + cabeceras + "Mozilla/3.0 (compatible; Indy Library)\r\n\r\n";
  EXPECT_EQ(srv.s.peticiones(),
            (std::vector<std::string>{head, head, "GET" + cabeceras + "Zarvel - SpeedTest\r\n\r\n"}));
}

struct CasoRun {
  const char* nombre;
  int modo;
  int descargas;
};

class Run : public testing::TestWithParam<CasoRun> {};

TEST_P(Run, CompletoYLimpio) {
  const auto c = GetParam();
  std::thread([] {}).join();  // sanitizer runtimes start a helper thread with the first thread
  const int hilosAntes = hilosVivos();
  {
    Servidor srv(2'000'000);
    Banco b;
    b.vista.modo = c.modo;
    b.confirma(srv.url());
    b.estado.testcancelado = true;  // left over from an earlier cancelled run
    b.controlador.cxButton2Click();

    EXPECT_EQ(b.titulos(), std::vector<std::string>{kFin});
    EXPECT_GT(b.estado.vmaxima, 0);
    EXPECT_FALSE(b.estado.testencurso);
    EXPECT_FALSE(b.estado.testcancelado);
    EXPECT_EQ(b.estado.vtotal, 0) << "the final readout sees every worker finished";
    for (int i = 1; i <= 5; ++i) EXPECT_FALSE(b.estado.descarga(i)) << "slot " << i << " released";
    // Start and end steps, in order.
    const auto& ll = b.vista.llamadas;
    const std::vector<std::string> inicio{"graficaLimpia",
                                          "graficaEstiloBarras",
                                          "graficaActiva",
                                          "servidorOff",
                                          "modoOff",
                                          "servidorOff",
                                          "botonInicio(Cancelar Test de Velocidad,1)",
                                          "modoOff"};
    EXPECT_EQ(std::vector<std::string>(ll.begin(), ll.begin() + 8), inicio);
    const std::vector<std::string> fin{"graficaInactiva", "servidorOn",
                                       "botonInicio(Comenzar Test de Velocidad,0)", "modoOn",
                                       "mensaje(" + kFin + ")"};
    EXPECT_EQ(std::vector<std::string>(ll.end() - 5, ll.end()), fin);
    EXPECT_EQ(b.vista.posicionBarra, 0);
    EXPECT_EQ(b.vista.textoBarra, "Progreso del test: 0%");
    EXPECT_EQ(b.vista.lineas[1], "Hilo 1: 0 Kbps");
    if (c.descargas == 1) {
      EXPECT_EQ(b.vista.lineas[2], "") << "one-download mode leaves line 2 alone";
    }
    // One pre-flight HEAD, then HEAD + GET per worker.
    EXPECT_EQ(srv.s.peticiones().size(), static_cast<std::size_t>(1 + 2 * c.descargas));
    EXPECT_EQ(srv.gets, c.descargas);
    // What the run leaves to copy, and the panel shows the same. A run this short has no
    // window (its sustained rate is its whole transfer's) and nothing measured under load;
    // its closing message says so after the usual text.
    ASSERT_TRUE(b.estado.ultimoRun);
    const ResultadoRun& r = *b.estado.ultimoRun;
    EXPECT_TRUE(r.corta);
    EXPECT_TRUE(r.conConfianza);
    EXPECT_EQ(r.confianza, Confianza::Baja);
    EXPECT_EQ(b.vista.mensajes.back().texto,
              textos::finalizadoCorto(b.estado.vmaxima, r.duracionMs, false, false, c.descargas == 5).texto);
    EXPECT_EQ(r.estado, ResultadoRun::Estado::Completo);
    EXPECT_EQ(r.descargas, c.descargas);
    EXPECT_EQ(r.servidor, b.estado.descripciontest);
    EXPECT_EQ(r.maximaKbps, b.estado.vmaxima);
    EXPECT_EQ(r.sostenidaKbps, b.estado.vmaxima);
    EXPECT_GE(r.reposoMs, 0) << "handshakes before the first byte";
    EXPECT_LT(r.reposoMs, 1000);
    EXPECT_EQ(r.cargaMs, -1);
    EXPECT_EQ(resumenRun(b.vista.resultado), resumenRun(r));
  }
  sinObjetosVivos();
  EXPECT_EQ(hilosTrasUnirse(hilosAntes), hilosAntes) << "no thread left";
}

INSTANTIATE_TEST_SUITE_P(Modos, Run,
                         testing::Values(CasoRun{"single", 0, 1}, CasoRun{"five", 1, 5},
                                         CasoRun{"otherIndexIsSingle", 7, 1}),
                         [](const auto& p) { return std::string(p.param.nombre); });

TEST(Controlador, CancelaSoloLosQueNoHanTerminado) {
  // Two GETs finish at once, three stall until the cancel cuts them.
  Servidor srv(100'000, 2);
  Banco b;
  b.confirma(srv.url());
  std::vector<bool> terminadas(6), cortadas(6);
  int cancelaciones = 0;
  // The user's press, as an event of the UI loop: once two workers have finished.
  std::function<void()> pulsa = [&] {
    int n = 0;
    for (int i = 1; i <= 5; ++i) n += b.estado.descarga(i) && b.estado.descarga(i)->testterminado;
    if (n < 2) {
      std::this_thread::sleep_for(5ms);
      return b.bucle.publica(pulsa);
    }
    for (int i = 1; i <= 5; ++i) terminadas[i] = b.estado.descarga(i)->testterminado;
    b.controlador.cxButton2Click();
  };
  b.vista.alMensaje = [&](const Mensaje& m) {
    if (m.titulo != kCancel) return;
    if (++cancelaciones == 1) {
      for (int i = 1; i <= 5; ++i) cortadas[i] = b.estado.descarga(i)->desconectada();
      // A second press while the cancel message is up runs the cancel path again.
      b.controlador.cxButton2Click();
    }
  };
  b.bucle.publica(pulsa);
  const auto t0 = std::chrono::steady_clock::now();
  b.controlador.cxButton2Click();
  EXPECT_LT(segundos(t0), 10.0) << "the stalled downloads never end by themselves";
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(cortadas[i], !terminadas[i]) << "worker " << i;
  EXPECT_EQ(b.titulos(), (std::vector<std::string>{kCancel, kCancel, kFin}));
  EXPECT_EQ(b.vista.cuenta("graficaInactiva"), 3);
  EXPECT_TRUE(b.estado.testcancelado);
  ASSERT_TRUE(b.estado.ultimoRun);
  EXPECT_EQ(b.estado.ultimoRun->estado, ResultadoRun::Estado::Cancelado);
  // Cancelled: failed downloads show their idle text.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(b.vista.lineas[i], "Hilo " + std::to_string(i) + ": 0 Kbps");
}

TEST(Controlador, UnRunConDescargasFallidasLoDice) {
  // The check passes, the download's GET is refused.
  ServidorGuion s([](Conexion& c) {
    for (std::string p; !(p = c.leePeticion()).empty();)
      c.envia(p.rfind("GET", 0) == 0 ? respuesta(500, "Content-Length: 0\r\n")
                                     : respuesta(200, "Content-Length: 1000\r\n"));
  });
  Banco b;
  b.vista.modo = 0;
  b.confirma(s.base() + "/f");
  b.controlador.cxButton2Click();
  ASSERT_EQ(b.titulos(), std::vector<std::string>{kFin});
  ASSERT_TRUE(b.estado.ultimoRun);
  EXPECT_EQ(b.estado.ultimoRun->estado, ResultadoRun::Estado::ConErrores);
}

// The local link is watched from the passed check to the run's end, towards the address and
// port the check reached; the run's result, the panel's last readings and the summary carry it.
TEST(Controlador, ElEnlaceLocalDelRun) {
  RaizFalsa sys, proc;
  sys.escribe("class/net/eth0/type", "1\n");
  sys.carpeta("class/net/eth0/device");
  sys.escribe("class/net/eth0/speed", "100\n");
  sys.escribe("class/net/eth0/duplex", "full\n");
  std::string destino;
  EnlaceLocal::Fuentes f;
  f.raizSys = sys.ruta();
  f.raizProc = proc.ruta();
  f.interfaz = [&destino](const std::string& direccion, int puerto) {
    destino = direccion + ":" + std::to_string(puerto);
    return "eth0";
  };
  auto enlace = std::make_shared<EnlaceLocal>(f);
  Servidor srv(2'000'000);
  OpcionesRed opciones;
  opciones.enlace = enlace;
  Banco b(opciones);
  b.vista.modo = 0;
  b.confirma(srv.url());
  b.controlador.cxButton2Click();
  ASSERT_EQ(b.titulos(), std::vector<std::string>{kFin});
  ASSERT_TRUE(b.estado.ultimoRun);
  const ResultadoRun& r = *b.estado.ultimoRun;
  EXPECT_EQ(destino, "127.0.0.1:" + std::to_string(srv.s.puerto()));
  EXPECT_TRUE(r.enlace.medida);
  EXPECT_EQ(r.enlace.ethernetMbps, 100);
  EXPECT_EQ(resumenRun(b.vista.resultado), resumenRun(r));
  const std::string resumen = resumenRun(r);
  EXPECT_NE(resumen.find("\nEnlace local: eth0, Ethernet a 100 Mbit/s, dúplex completo\n"), std::string::npos)
      << resumen;
  // On loopback the peak may or may not pass the card's ceiling; the line follows it.
  EXPECT_EQ(resumen.find("\nLímite probable: tarjeta de red a 100 Mbit/s\n") != std::string::npos,
            r.maximaKbps >= 85000)
      << resumen;
  // Nothing left running: the next run starts its own.
  EXPECT_FALSE(enlace->termina().medida);
}

// Events that arrive while the server is checked are handled during the check: a press of
// the button is ignored (there is no run yet to cancel), and a server confirmed meanwhile is
// not the one this run downloads from.
TEST(Controlador, DuranteLaComprobacion) {
  Servidor srv(10'000);
  Servidor otro(10'000);
  srv.puerta = false;
  Banco b;
  b.confirma(srv.url());
  b.bucle.publica([&] {
    b.controlador.cxButton2Click();
    b.confirma(otro.url(), 4);
    srv.puerta = true;
  });
  b.controlador.cxButton2Click();
  EXPECT_EQ(b.titulos(), std::vector<std::string>{kFin});
  EXPECT_FALSE(b.estado.testcancelado);
  EXPECT_EQ(b.vista.lineas[1], "Hilo 1: 0 Kbps");
  EXPECT_EQ(srv.gets.load(), 5);
  EXPECT_EQ(otro.gets.load(), 0);
  EXPECT_TRUE(otro.s.peticiones().empty());
}

// The mode and the server button are locked from the moment the server is checked, and
// unlocked again when the check fails or the window gives it up: a choice made while the
// window waits for a slow server would otherwise show on the window but not in the run.
struct CasoBloqueo {
  const char* nombre;
  int status;                        // the check's answer, once the test has looked
  bool abandonada;                   // the window gives the check up instead (it is closing)
  std::vector<std::string> despues;  // the calls that follow the check
};

class Bloqueo : public testing::TestWithParam<CasoBloqueo> {};

TEST_P(Bloqueo, ModoYServidorDuranteLaComprobacion) {
  const auto c = GetParam();
  Hito recibida, puerta;
  std::atomic<bool> primera{true};
  ServidorGuion s(sirveFichero({.tam = 1000, .antesDeResponder = [&](Conexion& cx, const std::string&) {
                                  if (!primera.exchange(false)) return true;
                                  recibida.marca();
                                  if (!puerta.espera() || c.abandonada) return cx.esperaCierre(), false;
                                  if (c.status == 200) return true;
                                  cx.envia(respuesta(c.status, "Content-Length: 0\r\n"));
                                  return false;
                                }}));
  Banco b;
  b.vista.modo = 0;
  b.confirma(s.base() + "/f");
  std::vector<std::string> durante;
  b.bucle.publica([&] {
    // The check's HEAD has reached the server, which holds its answer.
    ASSERT_TRUE(recibida.espera());
    durante = b.vista.llamadas;
    if (c.abandonada) b.controlador.abandona();
    puerta.marca();
  });
  b.controlador.cxButton2Click();
  EXPECT_EQ(durante, (std::vector<std::string>{"graficaLimpia", "graficaEstiloBarras", "graficaActiva",
                                               "servidorOff", "modoOff"}));
  ASSERT_GE(b.vista.llamadas.size(), durante.size() + c.despues.size());
  EXPECT_EQ(std::vector<std::string>(b.vista.llamadas.begin() + durante.size(),
                                     b.vista.llamadas.begin() + durante.size() + c.despues.size()),
            c.despues);
  const bool sinRun = c.status != 200 || c.abandonada;
  if (sinRun) {
    EXPECT_EQ(b.vista.llamadas.size(), durante.size() + c.despues.size());
  }
  EXPECT_EQ(b.titulos(),
            sinRun ? std::vector<std::string>(c.abandonada ? 0 : 1, kFallo) : std::vector<std::string>{kFin});
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Bloqueo,
    testing::Values(CasoBloqueo{"failed", 404, false, {"servidorOn", "modoOn", "mensaje(" + kFallo + ")"}},
                    CasoBloqueo{"abandoned", 200, true, {"servidorOn", "modoOn"}},
                    // Passed: the run keeps both locked until its end.
                    CasoBloqueo{"passed",
                                200,
                                false,
                                {"servidorOff", "botonInicio(Cancelar Test de Velocidad,1)", "modoOff"}}),
    [](const auto& p) { return std::string(p.param.nombre); });

TEST(Controlador, PulsacionTrasElBucleNoHaceNada) {
  Servidor srv(10'000);
  Banco b;
  b.confirma(srv.url());
  b.vista.alMensaje = [&](const Mensaje& m) {
    if (m.titulo == kFin) b.controlador.cxButton2Click();  // during the closing message
  };
  b.controlador.cxButton2Click();
  EXPECT_EQ(b.titulos(), std::vector<std::string>{kFin});
  EXPECT_FALSE(b.estado.testencurso);
}

TEST(Controlador, ElFinDeUnTrabajadorDespiertaLaUi) {
  Servidor srv(10'000);
  Banco b;
  b.vista.modo = 1;
  b.confirma(srv.url());
  b.controlador.cxButton2Click();
  EXPECT_GE(b.bucle.despertares(), 5);
}

TEST(Controlador, UnaConfirmacionDuranteElRunNoCambiaLaDescarga) {
  // Another server is confirmed in the map window (an event of the UI thread) once the
  // worker exists and before its size request is answered; the worker's download goes on
  // to the end, to the server and over the transport it was created with.
  Banco b;
  Hito confirmada;
  std::atomic<int> head{0};
  ServidorGuion s(sirveFichero({.tam = 1000, .antesDeResponder = [&](Conexion&, const std::string& p) {
                                  if (p.rfind("HEAD", 0) != 0 || ++head != 2) return true;
                                  // The worker's HEAD, after the pre-flight's.
                                  b.bucle.publica([&] {
                                    b.estado.urltest =
                                        "https://127.0.0.1:" + std::to_string(s.puerto()) + "/otro";
                                    b.estado.servidorconfirmado = 0;
                                    confirmada.marca();
                                  });
                                  return confirmada.espera();
                                }}));
  b.vista.modo = 0;
  b.confirma(s.base() + "/speed-test/download.bin");
  b.controlador.cxButton2Click();
  ASSERT_TRUE(confirmada.alcanzado());
  EXPECT_EQ(b.titulos(), std::vector<std::string>{kFin});
  EXPECT_EQ(b.vista.lineas[1], "Hilo 1: 0 Kbps") << "the download did not fail";
  const auto p = s.peticiones();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[2].rfind("GET /speed-test/download.bin ", 0), 0u) << p[2];
}

TEST(Controlador, ElTransporteSigueALaFilaConfirmada) {
  CertificadosPrueba ca;
  const auto par = ca.servidor("localhost", {"DNS:localhost"});
  ServidorGuion seguro(sirveFichero({.tam = 1000}), par.certificado, par.clave);
  Servidor plano(1000);
  OpcionesRed o;
  o.caBundle = ca.ca();
  // Row 0 confirmed: TLS, whatever marker was clicked last.
  {
    Banco b(o);
    b.vista.modo = 0;
    b.confirma("https://localhost:" + std::to_string(seguro.puerto()) + "/f", 0);
    b.estado.servidorseleccionado = 5;
    b.controlador.cxButton2Click();
    EXPECT_EQ(b.titulos(), std::vector<std::string>{kFin});
    EXPECT_EQ(seguro.peticiones().size(), 3u);
  }
  // Row 0's TLS transport also carries a plain http URL.
  {
    Banco b(o);
    b.vista.modo = 0;
    b.confirma(plano.url(), 0);
    b.controlador.cxButton2Click();
    EXPECT_EQ(b.titulos(), std::vector<std::string>{kFin});
    EXPECT_EQ(b.vista.lineas[1], "Hilo 1: 0 Kbps");
  }
}

// The extended test: each worker asks for the file again, in the same form, until the run has
// measured for the time asked (here 400 ms in place of 10 s), then the run ends as usual.
class Extendida : public testing::TestWithParam<int> {};

TEST_P(Extendida, PideElFicheroDeNuevoHastaMedirLoPedido) {
  const int modo = GetParam();
  const int descargas = modo == 1 ? 5 : 1;
  Servidor srv(200'000);  // ten pieces 5 ms apart: some 50 ms a file
  OpcionesRed o;
  o.duracionExtendidaMs = 400;
  Banco b(o);
  b.vista.modo = modo;
  b.vista.extendida = true;
  b.confirma(srv.url());
  b.controlador.cxButton2Click();

  EXPECT_EQ(b.titulos(), std::vector<std::string>{kFin});
  ASSERT_TRUE(b.estado.ultimoRun);
  const ResultadoRun& r = *b.estado.ultimoRun;
  EXPECT_TRUE(r.extendida);
  EXPECT_NE(resumenRun(r).find("Prueba extendida: sí (10 s como mínimo)\n"), std::string::npos);
  // Measured for the time asked from the run's first byte, and not much longer: a worker
  // starts no file after it.
  ASSERT_TRUE(b.estado.marcas);
  const int64_t medido = b.estado.registro.ultimoByteMs() - b.estado.marcas->primerByteMs.load();
  EXPECT_GE(medido, 390);
  EXPECT_LT(medido, 400 + 1000);
  EXPECT_GE(srv.gets, 2 * descargas) << "files asked for again";
  // The check's HEAD, each worker's HEAD and GET, then GETs only, every one as the first.
  const auto peticiones = srv.s.peticiones();
  int heads = 0;
  std::string get;
  for (const auto& p : peticiones) {
    if (p.rfind("HEAD ", 0) == 0) {
      ++heads;
      continue;
    }
    if (get.empty()) get = p;
    EXPECT_EQ(p, get);
  }
  EXPECT_EQ(heads, 1 + descargas);
  EXPECT_EQ(static_cast<int>(peticiones.size()) - heads, srv.gets.load());
}

INSTANTIATE_TEST_SUITE_P(Modos, Extendida, testing::Values(0, 1),
                         [](const auto& p) { return p.param == 1 ? std::string("five") : std::string("single"); });

TEST(Extendida, SeCancelaComoUnRunCualquiera) {
  // One download: its first file comes at once, the second stalls (a byte every 100 ms) well
  // inside the 10 s; the press cuts it, and the run ends as a cancelled one.
  Servidor srv(200'000, 1);
  Banco b;
  b.vista.modo = 0;
  b.vista.extendida = true;
  b.confirma(srv.url());
  std::function<void()> pulsa = [&] {
    if (srv.gets < 2) {
      std::this_thread::sleep_for(5ms);
      return b.bucle.publica(pulsa);
    }
    b.controlador.cxButton2Click();
  };
  b.bucle.publica(pulsa);
  const auto t0 = std::chrono::steady_clock::now();
  b.controlador.cxButton2Click();
  EXPECT_LT(segundos(t0), 5.0) << "the cancel waited for the extended test's 10 s";
  EXPECT_EQ(b.titulos(), (std::vector<std::string>{kCancel, kFin}));
  EXPECT_EQ(srv.gets, 2) << "no file asked for after the cancel";
  ASSERT_TRUE(b.estado.ultimoRun);
  EXPECT_EQ(b.estado.ultimoRun->estado, ResultadoRun::Estado::Cancelado);
  EXPECT_EQ(b.vista.lineas[1], "Hilo 1: 0 Kbps");
}

TEST(Extendida, UnaRepeticionFallidaEsUnaDescargaFallida) {
  // The first GET is served, the second refused: the worker fails as on any failed
  // download, and the run says so.
  std::atomic<int> gets{0};
  ServidorGuion s([&gets](Conexion& c) {
    for (std::string p; !(p = c.leePeticion()).empty();) {
      const bool get = p.rfind("GET", 0) == 0;
      if (get && ++gets > 1) {
        c.envia(respuesta(500, "Content-Length: 0\r\n"));
        continue;
      }
      c.envia(respuesta(200, "Content-Length: 1000\r\n") + (get ? std::string(1000, 'z') : std::string()));
    }
  });
  Banco b;
  b.vista.modo = 0;
  b.vista.extendida = true;
  b.confirma(s.base() + "/f");
  b.controlador.cxButton2Click();
  ASSERT_EQ(b.titulos(), std::vector<std::string>{kFin});
  EXPECT_EQ(gets, 2);
  EXPECT_EQ(b.vista.lineas[1], "Hilo 1: ¡Error!");
  ASSERT_TRUE(b.estado.ultimoRun);
  EXPECT_EQ(b.estado.ultimoRun->estado, ResultadoRun::Estado::ConErrores);
}
