// The HTTP layer on the wire, against the scripted loopback server: the exact request
// bytes, connection reuse, statuses, time-outs, per-receive progress, TLS and Disconnect.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include "certificados_prueba.h"
#include "escuchas.h"
#include "hito.h"
#include "http/http_client.h"
#include "http/http_error.h"
#include "http/memory_sink.h"
#include "http/transport.h"
#include "red_propia.h"
#include "segundos.h"
#include "servidor_guion.h"
#include "sirve_fichero.h"

namespace {

const std::string kAccept = "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n";

// Answers every request on the connection with `r`, keeping it open.
ServidorGuion::Guion siempre(std::string r) {
  return [r](Conexion& c) {
    while (!c.leePeticion().empty())
      if (!c.envia(r)) return;
  };
}

struct Cliente {
  PlainTransport plano;
  TlsTransport tls;
  HttpClient web;
  MemorySink sink;
  std::vector<int64_t> avisos;
  explicit Cliente(bool usaTls = false, const std::string& ca = "") : tls(ca) {
    for (Transport* t : {static_cast<Transport*>(&plano), static_cast<Transport*>(&tls)}) {
      t->RecvBufferSize = 524288;
      t->ConnectTimeout = 5000;
      t->ReadTimeout = 5000;
    }
    web.setTransport(usaTls ? static_cast<Transport*>(&tls) : static_cast<Transport*>(&plano));
    web.OnWork = [this](int64_t n) { avisos.push_back(n); };
  }
};

HttpError::Kind falla(const std::function<void()>& f) {
  try {
    f();
  } catch (const HttpError& e) {
    return e.kind();
  }
  ADD_FAILURE() << "the request did not fail";
  return HttpError::Kind::Protocol;
}

}  // namespace

TEST(HttpClient, FormaExactaDeLasPeticionesYCookies) {
  ServidorGuion s([](Conexion& c) {
    c.leePeticion();
    c.envia(respuesta(200,
                      "Content-Length: 5\r\n"
                      "Set-Cookie: sesion=abc; Path=/\r\n"
                      "Set-Cookie: ruta=xyz; Path=/speed-test\r\n"
                      "Set-Cookie: otra=no; Path=/elsewhere\r\n"
                      "Set-Cookie: segura=no; Secure\r\n"));
    c.leePeticion();
    c.envia(respuesta(200, "Content-Length: 5\r\n", "hello"));
    c.esperaCierre();
  });
  Cliente cl;
  const std::string url = s.base() + "/speed-test/download.bin?x=1";
  cl.web.Head(url);
  EXPECT_EQ(cl.web.ContentLength(), 5);
  cl.web.UserAgent = "Zarvel - SpeedTest";
  cl.web.Get(url, cl.sink);

  const std::string host = "Host: 127.0.0.1:" + std::to_string(s.puerto()) + "\r\n";
  const auto p = s.peticiones();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0], "HEAD /speed-test/download.bin?x=1 HTTP/1.1\r\n" + host + kAccept +
                      "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n\r\n");
  EXPECT_EQ(p[1], "GET /speed-test/download.bin?x=1 HTTP/1.1\r\n" + host + kAccept +
                      "User-Agent: Zarvel - SpeedTest\r\nCookie: ruta=xyz; sesion=abc\r\n\r\n");
  // The download went over the size request's connection.
  EXPECT_EQ(s.conexiones(), 1);
}

// The Host header names the port only when it is not the scheme's default. The default ports
// are privileged and may be taken on the machine: the servers listen on them in a network
// namespace of the test's own.
struct CasoHost {
  const char* nombre;
  const char* esquema;
  int puerto;
  bool enLaUrl;  // the URL names the port
  const char* host;
};

void PrintTo(const CasoHost& c, std::ostream* os) {
  *os << c.nombre;
}

class HostPorDefecto : public testing::TestWithParam<CasoHost> {};

TEST_P(HostPorDefecto, SoloElPuertoAjenoAlEsquema) {
  const auto c = GetParam();
  RedPropia red;
  if (!red.disponible()) GTEST_SKIP() << red.motivo();
  CertificadosPrueba ca;
  const auto par = ca.servidor("localhost", {"DNS:localhost"});
  const auto guion = siempre(respuesta(200, "Content-Length: 0\r\n"));
  const bool tls = std::string(c.esquema) == "https";
  auto s = tls ? std::make_unique<ServidorGuion>(guion, par.certificado, par.clave, c.puerto)
               : std::make_unique<ServidorGuion>(guion, false, c.puerto);
  Cliente cl(true, ca.ca());
  const std::string puerto = c.enLaUrl ? ":" + std::to_string(c.puerto) : "";
  const std::string url = std::string(c.esquema) + "://localhost" + puerto + "/f";
  cl.web.Head(url);
  cl.web.Get(url, cl.sink);
  const auto p = s->peticiones();
  ASSERT_EQ(p.size(), 2u);
  for (const auto& peticion : p)
    EXPECT_NE(peticion.find("\r\nHost: " + std::string(c.host) + "\r\n"), std::string::npos) << peticion;
}

INSTANTIATE_TEST_SUITE_P(Casos, HostPorDefecto,
                         testing::Values(CasoHost{"http80", "http", 80, true, "localhost"},
                                         CasoHost{"httpsDefault", "https", 443, false, "localhost"},
                                         CasoHost{"https443", "https", 443, true, "localhost"},
                                         CasoHost{"httpOn443", "http", 443, true, "localhost:443"},
                                         CasoHost{"httpsOn80", "https", 80, true, "localhost:80"}),
                         [](const auto& p) { return std::string(p.param.nombre); });

TEST(HttpClient, HostIpv6EntreCorchetes) {
  ServidorGuion s(siempre(respuesta(200, "Content-Length: 0\r\n")), true);
  Cliente cl;
  cl.web.Head(s.base() + "/f");
  ASSERT_EQ(s.peticiones().size(), 1u);
  EXPECT_NE(s.peticiones()[0].find("\r\nHost: [::1]:" + std::to_string(s.puerto()) + "\r\n"),
            std::string::npos);
}

TEST(HttpClient, DireccionFijaConElNombreDeLaUrl) {
  // The URL's name resolves nowhere (.invalid never does): the pinned address is where the
  // request goes, and the name stays in the Host line, as for the server's virtual hosts.
  ServidorGuion s(siempre(respuesta(200, "Content-Length: 0\r\n")));
  Cliente cl;
  cl.web.pinAddress("127.0.0.1");
  cl.web.Head("http://zarvel.invalid:" + std::to_string(s.puerto()) + "/f");
  ASSERT_EQ(s.peticiones().size(), 1u);
  EXPECT_NE(s.peticiones()[0].find("\r\nHost: zarvel.invalid:" + std::to_string(s.puerto()) + "\r\n"),
            std::string::npos);
  EXPECT_EQ(cl.web.PeerAddress(), "127.0.0.1");
}

TEST(HttpClient, HandshakeConSynReenviadoNoEsUnaIda) {
  // The first SYN is dropped (the server's queue is full) and the kernel sends it again a
  // second later; that handshake timed a loss, and the size request reports none.
  EscuchaLlena llena;
  std::thread libera([&] {
    if (llena.esperaIntento()) llena.vacia();
  });
  Cliente cl;
  cl.plano.ReadTimeout = 300;
  HttpError::Kind k{};
  try {
    cl.web.Head(llena.url());  // connected, then no answer: the read time-out ends it
  } catch (const HttpError& e) {
    k = e.kind();
  }
  libera.join();
  EXPECT_EQ(k, HttpError::Kind::Timeout) << "the connection was made";
  EXPECT_EQ(cl.web.HandshakeMicros(), -1);
}

TEST(HttpClient, ConnectionCloseAbreOtraConexion) {
  ServidorGuion s([](Conexion& c) {
    c.leePeticion();
    c.envia(respuesta(200, "Content-Length: 3\r\nConnection: close\r\n"));
  });
  Cliente cl;
  cl.web.Head(s.base() + "/f");
  cl.web.Head(s.base() + "/f");
  EXPECT_EQ(s.conexiones(), 2);
}

// Statuses: 1xx are skipped, anything else outside 2xx fails, redirects are not followed.
struct CasoEstado {
  const char* nombre;
  std::string respuesta;
  bool ok;
};

class Estados : public testing::TestWithParam<CasoEstado> {};

TEST_P(Estados, SoloDosXXEsExito) {
  const auto caso = GetParam();
  ServidorGuion s(siempre(caso.respuesta));
  Cliente cl;
  auto get = [&] { cl.web.Get(s.base() + "/f", cl.sink); };
  if (caso.ok) {
    EXPECT_NO_THROW(get());
  } else {
    EXPECT_EQ(falla(get), HttpError::Kind::Status);
  }
  EXPECT_EQ(s.peticiones().size(), 1u) << "never follows a redirect";
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Estados,
    testing::Values(CasoEstado{"ok", respuesta(200, "Content-Length: 2\r\n", "ok"), true},
                    CasoEstado{"nocontent", respuesta(204), true},
                    CasoEstado{"continue",
                               "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\n\r\n" +
                                   respuesta(200, "Content-Length: 2\r\n", "ok"),
                               true},
                    CasoEstado{"moved", respuesta(301, "Location: /g\r\nContent-Length: 0\r\n"), false},
                    CasoEstado{"found", respuesta(302, "Location: /g\r\nContent-Length: 0\r\n"), false},
                    CasoEstado{"notmodified", respuesta(304), false},
                    CasoEstado{"notfound", respuesta(404, "Content-Length: 2\r\n", "no"), false},
                    CasoEstado{"servererror", respuesta(503, "Content-Length: 0\r\n"), false},
                    CasoEstado{"switching", "HTTP/1.1 101 Switching Protocols\r\n\r\n", false}),
    [](const auto& p) { return std::string(p.param.nombre); });

// The size a HEAD answer announces. It has no body to frame, so a length that is not one
// decimal number only leaves the size unknown (a GET refuses such an answer: test_hostil).
struct CasoLongitud {
  const char* nombre;
  std::string cabeceras;
  int64_t esperado;
};

class Longitudes : public testing::TestWithParam<CasoLongitud> {};

TEST_P(Longitudes, ContentLengthDecimalOMenosUno) {
  ServidorGuion s(siempre(respuesta(200, GetParam().cabeceras)));
  Cliente cl;
  cl.web.Head(s.base() + "/f");
  EXPECT_EQ(cl.web.ContentLength(), GetParam().esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Longitudes,
    testing::Values(CasoLongitud{"absent", "", -1}, CasoLongitud{"zero", "Content-Length: 0\r\n", 0},
                    CasoLongitud{"big", "Content-Length: 104857600\r\n", 104857600},
                    CasoLongitud{"spaces", "content-length:    42  \r\n", 42},
                    CasoLongitud{"text", "Content-Length: lots\r\n", -1},
                    CasoLongitud{"negative", "Content-Length: -5\r\n", -1},
                    CasoLongitud{"conflicting", "Content-Length: 7\r\nContent-Length: 8\r\n", -1},
                    CasoLongitud{"hex", "Content-Length: 0x64\r\n", -1},
                    CasoLongitud{"list", "Content-Length: 100, 100\r\n", -1},
                    CasoLongitud{"int64Max", "Content-Length: 9223372036854775807\r\n", INT64_MAX},
                    CasoLongitud{"beyond63bits", "Content-Length: 99999999999999999999\r\n", -1},
                    CasoLongitud{"twiceSame", "Content-Length: 7\r\nContent-Length: 7\r\n", 7}),
    [](const auto& p) { return std::string(p.param.nombre); });

TEST(HttpClient, UnAvisoPorRecepcionConCuentaAcumulada) {
  // The head and 10 body bytes in one write, then three writes, each once the client has
  // read the one before: four receives.
  ServidorGuion s([](Conexion& c) {
    c.leePeticion();
    c.envia(respuesta(200, "Content-Length: 40\r\n", "0123456789"));
    for (int i = 0; i < 3; ++i) {
      c.esperaLectura();
      c.envia("0123456789");
    }
    c.esperaCierre();
  });
  Cliente cl;
  cl.web.Get(s.base() + "/f", cl.sink);
  EXPECT_EQ(cl.avisos, (std::vector<int64_t>{10, 20, 30, 40}));
}

TEST(HttpClient, ChunkedSeCuentaEnCrudo) {
  ServidorGuion s([](Conexion& c) {
    c.leePeticion();
    c.envia(respuesta(200, "Transfer-Encoding: chunked\r\n"));
    c.esperaLectura();
    c.envia("5\r\nhello\r\n");
    c.esperaLectura();
    c.envia("0\r\n\r\n");
    c.esperaCierre();
  });
  Cliente cl;
  cl.web.Get(s.base() + "/f", cl.sink);
  EXPECT_EQ(cl.avisos, (std::vector<int64_t>{10, 15}));
}

TEST(HttpClient, SinAvisosEnHeadNiConCuerpoVacio) {
  ServidorGuion s(siempre(respuesta(200, "Content-Length: 0\r\n")));
  Cliente cl;
  cl.web.Head(s.base() + "/f");
  cl.web.Get(s.base() + "/f", cl.sink);
  EXPECT_TRUE(cl.avisos.empty());
}

TEST(HttpClient, CadaRecepcionPideLoQueDiceElTransporte) {
  // The client is held back so that its socket fills and receives come back as large as
  // they may. How much the socket holds is the kernel's choice (at least 64 KiB on any
  // Linux, more as it tunes the buffer), so a receive is only bounded by it from above.
  const int64_t total = 4 * 1024 * 1024;
  ServidorGuion s(sirveFichero({.tam = total}));
  for (const int32_t pedido : {32768, 524288}) {
    Cliente cl;
    cl.plano.RecvBufferSize = pedido;
    cl.web.OnWork = [&](int64_t n) {
      cl.avisos.push_back(n);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    cl.web.Get(s.base() + "/f", cl.sink);
    ASSERT_FALSE(cl.avisos.empty());
    EXPECT_EQ(cl.avisos.back(), total);
    int64_t mayor = 0, anterior = 0;
    for (int64_t n : cl.avisos) {
      mayor = std::max(mayor, n - anterior);
      anterior = n;
    }
    EXPECT_LE(mayor, pedido) << "never more than asked";
    if (pedido == 32768) {
      EXPECT_EQ(mayor, pedido) << "a full socket gives what was asked";
    } else {
      EXPECT_GT(mayor, 65536) << "the size asked, not libcurl's default of 16 KiB";
    }
  }
}

TEST(HttpClient, LoQueEsperaEnElKernelSeVeDesdeElAviso) {
  // A client held back at its first receive while the server has sent the whole body: what
  // has come and waits unread shows, delivered and waiting never add up to more than the
  // body, and once all is read nothing waits.
  const int64_t total = 2 * 1024 * 1024;
  ServidorGuion s(sirveFichero({.tam = total}));
  Cliente cl;
  std::vector<std::pair<int64_t, int64_t>> vistos;  // delivered, waiting
  cl.web.OnWork = [&](int64_t n) {
    if (vistos.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    vistos.emplace_back(n, cl.web.QueuedBytes());
  };
  EXPECT_EQ(cl.web.QueuedBytes(), 0) << "no connection yet";
  cl.web.Get(s.base() + "/f", cl.sink);
  ASSERT_GE(vistos.size(), 2u);
  EXPECT_GT(vistos.front().second, 65536) << "the kernel held what came while the client slept";
  for (const auto& [n, cola] : vistos) EXPECT_LE(n + cola, total);
  EXPECT_EQ(vistos.back(), std::make_pair(total, int64_t{0}));
}

TEST(HttpClient, TiempoDeLecturaAgotadoEnCabeceraYCuerpo) {
  for (bool enCuerpo : {false, true}) {
    ServidorGuion s([enCuerpo](Conexion& c) {
      c.leePeticion();
      if (enCuerpo) c.envia(respuesta(200, "Content-Length: 100\r\n", "abc"));
      c.esperaCierre();
    });
    Cliente cl;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(falla([&] { cl.web.Get(s.base() + "/f", cl.sink); }), HttpError::Kind::Timeout);
    // Never early; late only by what a loaded machine adds, well short of the 10 s that an
    // averaging low-speed limit would take.
    const double t = segundos(t0);
    EXPECT_GT(t, 4.9) << (enCuerpo ? "body" : "head");
    EXPECT_LT(t, 8.0) << (enCuerpo ? "body" : "head");
  }
}

TEST(HttpClient, GoteoNoAgotaElTiempo) {
  // Silence is what counts, not speed: a byte every second keeps the request alive.
  ServidorGuion s([](Conexion& c) {
    c.leePeticion();
    c.envia(respuesta(200, "Content-Length: 7\r\n", "a"));
    for (int i = 0; i < 6; ++i) {
      c.espera(1000);
      c.envia("b");
    }
    c.esperaCierre();
  });
  Cliente cl;
  EXPECT_NO_THROW(cl.web.Get(s.base() + "/f", cl.sink));
}

TEST(HttpClient, EsperarAlManejadorNoEsSilencio) {
  // The progress handler stands for the hand-over to a busy UI thread: on the first receive
  // it holds the transfer well beyond the read time-out. Only silence of the connection may
  // end the request, and the connection is not silent meanwhile: the server writes the rest
  // of the body into the sockets' buffers while the handler holds, and the hold lasts until
  // it has. Nothing after the head waits for the server's thread to be given the CPU.
  constexpr int kPlazoMs = 2000;
  const std::string primero(1000, 'a'), resto(32768, 'b');
  Hito reteniendo, escrito;
  ServidorGuion s([&](Conexion& c) {
    c.leePeticion();
    c.envia(
        respuesta(200, "Content-Length: " + std::to_string(primero.size() + resto.size()) + "\r\n", primero));
    if (!reteniendo.espera()) return;
    c.envia(resto);
    escrito.marca();
    c.esperaCierre();
  });
  Cliente cl;
  cl.plano.ReadTimeout = kPlazoMs;
  cl.web.OnWork = [&](int64_t n) {
    cl.avisos.push_back(n);
    if (cl.avisos.size() > 1) return;
    const auto hasta = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPlazoMs * 3 / 2);
    reteniendo.marca();
    escrito.espera();
    std::this_thread::sleep_until(hasta);
  };
  EXPECT_NO_THROW(cl.web.Get(s.base() + "/f", cl.sink));
  ASSERT_TRUE(escrito.alcanzado());
  ASSERT_FALSE(cl.avisos.empty());
  EXPECT_EQ(cl.avisos.front(), 1000) << "the hold came with the first part alone";
  EXPECT_EQ(cl.avisos.back(), 1000 + 32768);
}

TEST(HttpClient, CabeceraAGoteoAgotaSuPlazo) {
  // Header lines, or 1xx answers, each well inside the read time-out: the head as a whole
  // still has to end in time, or a pre-flight on the UI thread would never return.
  for (bool informativas : {false, true}) {
    ServidorGuion s([informativas](Conexion& c) {
      c.leePeticion();
      if (!informativas) c.envia("HTTP/1.1 200 OK\r\n");
      for (int i = 0; i < 40 && c.envia(informativas ? "HTTP/1.1 102 Processing\r\n\r\n" : "X-Goteo: 1\r\n");
           ++i)
        c.espera(250);
      c.esperaCierre();
    });
    Cliente cl;
    cl.plano.HeadTimeout = 2000;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(falla([&] { cl.web.Head(s.base() + "/f"); }), HttpError::Kind::Timeout);
    // Without the head's own limit the trickle would last 10 s and the silence after it 5 more.
    const double t = segundos(t0);
    EXPECT_GT(t, 1.9) << informativas;
    EXPECT_LT(t, 6.0) << informativas;
  }
}

TEST(HttpClient, TiempoDeConexionAgotado) {
  EscuchaLlena llena;
  Cliente cl;
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(falla([&] { cl.web.Head(llena.url()); }), HttpError::Kind::Connect);
  const double t = segundos(t0);
  EXPECT_GT(t, 4.9);
  EXPECT_LT(t, 8.0);
}

TEST(HttpClient, TransportePlanoRechazaHttpsSinTrafico) {
  // A listener that takes connections without serving them: any connection attempt, even
  // one given up at once, is in its queue by the time the request returns.
  Escucha escucha;
  ASSERT_TRUE(escucha.abierta());
  Cliente cl;
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(falla([&] { cl.web.Head("https://127.0.0.1:" + std::to_string(escucha.puerto()) + "/f"); }),
            HttpError::Kind::Unsupported);
  EXPECT_LT(segundos(t0), 2.0) << "at once, not after a time-out";
  EXPECT_EQ(escucha.conexiones(), 0);
}

class Tls : public testing::Test {
 protected:
  CertificadosPrueba ca;
};

TEST_F(Tls, VerificaCadenaYNombreConSni) {
  const auto par = ca.servidor("localhost", {"DNS:localhost"});
  ServidorGuion s(siempre(respuesta(200, "Content-Length: 2\r\n", "ok")), par.certificado, par.clave);
  Cliente cl(true, ca.ca());
  const std::string url = "https://localhost:" + std::to_string(s.puerto()) + "/f";
  cl.web.Head(url);
  cl.web.Get(url, cl.sink);
  EXPECT_EQ(s.nombresSni(), std::vector<std::string>{"localhost"});
  EXPECT_EQ(s.conexiones(), 1) << "one handshake for both requests";
}

struct CasoTls {
  const char* nombre;
  std::vector<std::string> san;
  int dias;
  bool autofirmado;
  bool confiaEnCa;
};

class TlsRechazo : public testing::TestWithParam<CasoTls> {};

TEST_P(TlsRechazo, FallaLaVerificacion) {
  CertificadosPrueba ca;
  const auto c = GetParam();
  const auto par = ca.servidor("srv", c.san, c.dias, c.autofirmado);
  ServidorGuion s(siempre(respuesta(200, "Content-Length: 0\r\n")), par.certificado, par.clave);
  Cliente cl(true, c.confiaEnCa ? ca.ca() : "");
  EXPECT_EQ(falla([&] { cl.web.Head("https://localhost:" + std::to_string(s.puerto()) + "/f"); }),
            HttpError::Kind::Tls);
  EXPECT_TRUE(s.peticiones().empty()) << "nothing is sent to an unverified server";
}

INSTANTIATE_TEST_SUITE_P(Casos, TlsRechazo,
                         testing::Values(CasoTls{"wrongHost", {"DNS:other.test"}, 30, false, true},
                                         CasoTls{"expired", {"DNS:localhost"}, -1, false, true},
                                         CasoTls{"selfSigned", {"DNS:localhost"}, 30, true, true}),
                         [](const auto& p) { return std::string(p.param.nombre); });

TEST(HttpClient, TransporteTlsLlevaHttpPlano) {
  ServidorGuion s(siempre(respuesta(200, "Content-Length: 2\r\n", "ok")));
  Cliente cl(true);
  cl.web.Get(s.base() + "/f", cl.sink);
  EXPECT_EQ(cl.avisos, std::vector<int64_t>{2});
}

TEST(HttpClient, TlsParadoEnElSaludoAgotaElTiempo) {
  // Accepts TCP, reads the ClientHello, answers nothing: the connect time-out covers the
  // handshake.
  ServidorGuion s([](Conexion& c) { c.esperaCierre(); });
  Cliente cl(true);
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(falla([&] { cl.web.Head("https://localhost:" + std::to_string(s.puerto()) + "/f"); }),
            HttpError::Kind::Connect);
  const double t = segundos(t0);
  EXPECT_GT(t, 4.9);
  EXPECT_LT(t, 8.0);
}

// Disconnect from another thread ends whatever the client is waiting for, at once: well
// before any of the 5 s time-outs that would otherwise end it.
enum class Fase { Conectando, CabeceraMuda, Cuerpo };

struct CasoCorte {
  const char* nombre;
  Fase fase;
};

void PrintTo(const CasoCorte& c, std::ostream* os) {
  *os << c.nombre;
}

class Corte : public testing::TestWithParam<CasoCorte> {};

TEST_P(Corte, TerminaEnseguida) {
  const auto caso = GetParam();
  Hito enFase;  // the client is waiting in the phase of the case
  ServidorGuion s([&](Conexion& c) {
    c.leePeticion();
    if (caso.fase == Fase::Cuerpo) {
      c.envia(respuesta(200, "Content-Length: 100000000\r\n"));
      while (c.enviaCuerpo(1 << 16)) {
      }
    }
    enFase.marca();
    c.esperaCierre();
  });
  EscuchaLlena llena;
  Cliente cl;
  cl.web.OnWork = [&](int64_t) { enFase.marca(); };
  std::chrono::steady_clock::time_point corteEn;
  std::thread corte([&] {
    ASSERT_TRUE(caso.fase == Fase::Conectando ? llena.esperaIntento() : enFase.espera());
    corteEn = std::chrono::steady_clock::now();
    cl.web.Disconnect();
  });
  const std::string url = caso.fase == Fase::Conectando ? llena.url() : s.base() + "/f";
  EXPECT_EQ(falla([&] { cl.web.Get(url, cl.sink); }), HttpError::Kind::Disconnected);
  const auto fin = std::chrono::steady_clock::now();
  corte.join();
  EXPECT_LT(std::chrono::duration<double>(fin - corteEn).count(), 2.0);
  // Sticky: a later request fails at once, before any traffic.
  const int antes = s.conexiones();
  EXPECT_EQ(falla([&] { cl.web.Head(s.base() + "/f"); }), HttpError::Kind::Disconnected);
  EXPECT_EQ(s.conexiones(), antes);
}

INSTANTIATE_TEST_SUITE_P(Casos, Corte,
                         testing::Values(CasoCorte{"connecting", Fase::Conectando},
                                         CasoCorte{"silentHead", Fase::CabeceraMuda},
                                         CasoCorte{"fastBody", Fase::Cuerpo}),
                         [](const auto& p) { return std::string(p.param.nombre); });
