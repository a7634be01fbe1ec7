// What the engine must never do, whatever the server or the environment: talk to a TLS
// server it has not verified (nor fall back to plain HTTP), go through a proxy named in the
// environment, write what it receives to disk, or show what it receives to the user.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <thread>

#include "banco_controlador.h"
#include "certificados_prueba.h"
#include "descarga.h"
#include "escuchas.h"
#include "recursos_proceso.h"
#include "red_propia.h"
#include "servidor_guion.h"
#include "sirve_fichero.h"
#include "textos.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A five-download run to its closing message, over plain HTTP (row 3) or over TLS (row 0).
void cincoDescargasCompletas(BancoControlador& b, int fila, const ServidorGuion& plano,
                             const ServidorGuion& seguro) {
  b.vista.modo = 1;
  b.confirma(fila == 0 ? "https://localhost:" + std::to_string(seguro.puerto()) + "/f" : plano.base() + "/f",
             fila);
  b.controlador.cxButton2Click();
  EXPECT_EQ(b.titulos(), std::vector<std::string>{kTituloFin}) << "row " << fila;
}

}  // namespace

// --- TLS verification is always on ---

TEST(Seguridad, SinAnclaDePruebaElServidorTlsNoSeVerificaYNoHayVueltaAPlano) {
  // Port 80 may be taken on the machine (a web server): a network namespace of our own.
  RedPropia red;
  if (!red.disponible()) GTEST_SKIP() << red.motivo();
  CertificadosPrueba ca;
  const auto par = ca.servidor("localhost", {"DNS:localhost"});
  ServidorGuion seguro(sirveFichero({.tam = 1000}), par.certificado, par.clave);
  // Where a fallback to plain HTTP would go: the same port (seen by the TLS server as a
  // connection that does not speak TLS) or the scheme's default port 80.
  Escucha puerto80(80);
  ASSERT_TRUE(puerto80.abierta());
  const std::string url = "https://localhost:" + std::to_string(seguro.puerto()) + "/f";

  // The pre-flight, with the program's own options: the system's roots only.
  BancoControlador b;
  b.confirma(url, 0);
  b.controlador.cxButton2Click();
  EXPECT_EQ(b.titulos(), std::vector<std::string>{kTituloFallo});

  // A worker, with the same default trust.
  Descarga::Entorno e;
  e.url = url;
  e.tls = true;
  Descarga d(e);
  d.Start();
  while (!d.testterminado) std::this_thread::sleep_for(2ms);
  EXPECT_TRUE(d.errortest);

  EXPECT_EQ(seguro.conexiones(), 2) << "one handshake each, no second try of any kind";
  EXPECT_TRUE(seguro.peticiones().empty()) << "nothing sent to an unverified server";
  EXPECT_EQ(puerto80.conexiones(), 0) << "no plain request on port 80";
}

TEST(Seguridad, UnAnclaIlegibleOVaciaNoApagaLaVerificacion) {
  // The only trust setting there is can name a CA file; a file that is missing or empty
  // must trust nothing rather than everything.
  CertificadosPrueba ca;
  const auto par = ca.servidor("localhost", {"DNS:localhost"});
  ServidorGuion seguro(sirveFichero({.tam = 1000}), par.certificado, par.clave);
  const std::string vacio = testing::TempDir() + "/zarvel-ancla-vacia.pem";
  std::ofstream(vacio).close();
  for (const std::string& ancla : {std::string("/nonexistent/zarvel-ca.pem"), vacio}) {
    OpcionesRed o;
    o.caBundle = ancla;
    BancoControlador b(o);
    b.confirma("https://localhost:" + std::to_string(seguro.puerto()) + "/f", 0);
    b.controlador.cxButton2Click();
    EXPECT_EQ(b.titulos(), std::vector<std::string>{kTituloFallo}) << ancla;
  }
  EXPECT_TRUE(seguro.peticiones().empty());
  std::remove(vacio.c_str());
}

// --- Proxies named in the environment are ignored ---

TEST(Seguridad, LosProxiesDelEntornoNoSeUsan) {
  CertificadosPrueba ca;
  const auto par = ca.servidor("localhost", {"DNS:localhost"});
  ServidorGuion plano(sirveFichero({.tam = 100000}));
  ServidorGuion seguro(sirveFichero({.tam = 100000}), par.certificado, par.clave);
  Escucha proxy;
  ASSERT_TRUE(proxy.abierta());
  const std::string dir = "http://127.0.0.1:" + std::to_string(proxy.puerto());
  const char* const variables[] = {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"};
  for (const char* v : variables) ::setenv(v, dir.c_str(), 1);
  ::unsetenv("no_proxy");
  ::unsetenv("NO_PROXY");

  OpcionesRed o;
  o.caBundle = ca.ca();
  for (int fila : {3, 0}) {
    BancoControlador b(o);
    cincoDescargasCompletas(b, fila, plano, seguro);
    EXPECT_EQ(b.vista.lineas[5], "Hilo 5: 0 Kbps") << "row " << fila;
  }
  for (const char* v : variables) ::unsetenv(v);
  EXPECT_EQ(proxy.conexiones(), 0);
  EXPECT_EQ(plano.peticiones().size(), 11u) << "the pre-flight and two requests per download, direct";
  EXPECT_EQ(seguro.peticiones().size(), 11u);
}

// --- Nothing received is written to disk ---

TEST(Seguridad, NadaRecibidoVaADisco) {
  CertificadosPrueba ca;  // its files are made before we start watching
  const auto par = ca.servidor("localhost", {"DNS:localhost"});
  ServidorGuion plano(sirveFichero({.tam = 3'000'000, .cabeceras = "Set-Cookie: sesion=abc; Path=/\r\n"}));
  ServidorGuion seguro(sirveFichero({.tam = 3'000'000}), par.certificado, par.clave);

  const fs::path raiz = fs::temp_directory_path() / ("zarvel-disco-" + std::to_string(::getpid()));
  const fs::path cwd = raiz / "cwd", tmp = raiz / "tmp";
  fs::create_directories(cwd);
  fs::create_directories(tmp);
  const fs::path antes = fs::current_path();
  const char* tmpAntes = std::getenv("TMPDIR");
  const std::string tmpGuardado = tmpAntes ? tmpAntes : "";
  fs::current_path(cwd);
  ::setenv("TMPDIR", tmp.c_str(), 1);

  // Meanwhile, any file the process opens outside the system's read-only places, the CA
  // file excepted, is noted (a body spooled to an unlinked temporary file shows too).
  std::atomic<bool> mirando{true};
  std::set<std::string> vistos;
  const auto abiertos = ficherosAbiertos();  // inherited ones, such as the test runner's log
  const std::set<std::string> deAntes(abiertos.begin(), abiertos.end());
  std::thread vigia([&] {
    while (mirando) {
      for (const auto& f : ficherosAbiertos()) {
        const bool sistema = f.rfind("/usr/", 0) == 0 || f.rfind("/etc/", 0) == 0 || f.rfind("/lib", 0) == 0;
        if (!sistema && f != ca.ca() && !deAntes.count(f)) vistos.insert(f);
      }
      std::this_thread::sleep_for(1ms);
    }
  });

  OpcionesRed o;
  o.caBundle = ca.ca();
  for (int fila : {3, 0}) {
    BancoControlador b(o);
    cincoDescargasCompletas(b, fila, plano, seguro);
  }
  mirando = false;
  vigia.join();

  fs::current_path(antes);
  if (tmpAntes) {
    ::setenv("TMPDIR", tmpGuardado.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  EXPECT_TRUE(fs::is_empty(cwd)) << "nothing written in the working folder";
  EXPECT_TRUE(fs::is_empty(tmp)) << "nothing written in TMPDIR";
  EXPECT_TRUE(vistos.empty()) << "opened: " << *vistos.begin();
  fs::remove_all(raiz);
}

// --- Nothing received is shown ---

namespace {

// The texts the engine may show: its own fixed texts and numbers, nothing else.
bool textoPropio(const std::string& t) {
  static const std::set<std::string> fijos{textos::kComenzar,
                                           textos::kCancelar,
                                           textos::kSinServidor.texto,
                                           textos::kSinServidor.titulo,
                                           textos::kFalloServidor.texto,
                                           textos::kFalloServidor.titulo,
                                           textos::kCancelado.texto,
                                           textos::kCancelado.titulo,
                                           textos::finalizado(0).titulo};
  static const std::regex numeros(
      "-?[0-9]+|Hilo [1-5]: (-?[0-9]+ Kbps|¡Error!)|Progreso del test: -?[0-9]+%|"
      "La velocidad máxima del test de velocidad ha sido\rde -?[0-9]+ Kbps \\(-?[0-9]+ Mbps\\)"
      "(\r\rEl test (duró|se canceló a los) [0-9]+(,[0-9])? m?s, (muy poco para|antes de poder medir) esta "
      "conexión: la cifra es un mínimo\\.(\r\\(La prueba extendida( o las 5 descargas simultáneas)? la"
      "s? miden? mejor\\.\\))?)?|"
      "Sostenida: (–|[0-9]+) Kbps|Latencia en reposo: (–|[0-9]+) ms|"
      "Latencia en carga: (–|[0-9]+) ms( \\(\\+[0-9]+ ms, calificación (A\\+|A|B|C|D|F)\\))?");
  return fijos.count(t) || std::regex_match(t, numeros);
}

const std::string kMarca = "<b>MARCA</b>";

// Every kind of answer carries markup in its reason phrase, its headers and its body.
std::string conMarcas(int status, int64_t tam) {
  return "HTTP/1.1 " + std::to_string(status) + " <i>MARCA</i>\r\nContent-Length: " + std::to_string(tam) +
         "\r\nContent-Type: text/html\r\nX-Marca: " + kMarca + "\r\nSet-Cookie: m=" + kMarca +
         "; Path=/\r\nServer: <script>MARCA</script>\r\n\r\n";
}

}  // namespace

struct CasoTexto {
  const char* nombre;
  int preflight, get;  // statuses
  bool cancela;
};

class TextosMostrados : public testing::TestWithParam<CasoTexto> {};

TEST_P(TextosMostrados, SoloTextosPropiosYNumeros) {
  const auto c = GetParam();
  std::atomic<int> conexion{0};
  BancoControlador b;
  ServidorGuion s([&](Conexion& cx) {
    const bool primera = ++conexion == 1;
    const std::string cuerpo = "<html><body>" + kMarca + "</body></html>";
    for (;;) {
      const std::string p = cx.leePeticion();
      if (p.empty()) return;
      const bool get = p.rfind("GET", 0) == 0;
      const int status = primera ? c.preflight : get ? c.get : 200;
      std::string r =
          conMarcas(status, get || status != 200 ? 40 * static_cast<int64_t>(cuerpo.size()) : 1000);
      if (get || status != 200)
        for (int i = 0; i < 40; ++i) r += cuerpo;
      if (!cx.envia(r)) return;
      if (get && c.cancela) {
        b.bucle.publica([&b] { b.controlador.cxButton2Click(); });
        cx.esperaCierre();
        return;
      }
    }
  });
  b.vista.modo = 1;
  b.confirma(s.base() + "/f");
  b.controlador.cxButton2Click();
  b.atiendePendientes();
  ASSERT_FALSE(b.vista.textos.empty());
  for (const auto& t : b.vista.textos) {
    EXPECT_TRUE(textoPropio(t)) << "shown: " << t;
    EXPECT_EQ(t.find("MARCA"), std::string::npos) << t;
  }
}

INSTANTIATE_TEST_SUITE_P(Casos, TextosMostrados,
                         testing::Values(CasoTexto{"completed", 200, 200, false},
                                         CasoTexto{"preflightFails", 404, 200, false},
                                         CasoTexto{"downloadsFail", 200, 500, false},
                                         CasoTexto{"cancelled", 200, 200, true}),
                         [](const auto& p) { return std::string(p.param.nombre); });
