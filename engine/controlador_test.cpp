#include "controlador_test.h"

#include <exception>

#include "descarga.h"
#include "ejecutor_ui.h"
#include "estado_test.h"
#include "http/http_client.h"
#include "http/transport.h"
#include "lectura_en_vivo.h"
#include "textos.h"
#include "vista_test.h"

namespace {
constexpr int32_t kTimeoutMs = 5000;
}

ControladorTest::ControladorTest(EstadoTest& estado, VistaTest& vista, EjecutorUi& ejecutor,
                                 LecturaEnVivo& lectura, OpcionesRed opciones)
    : estado_(estado),
      vista_(vista),
      ejecutor_(ejecutor),
      lectura_(lectura),
      opciones_(std::move(opciones)) {}

void ControladorTest::cxButton2Click() {
  if (estado_.testencurso) {
    // Once the wait loop is over the workers are being (or have been) released: a press
    // then does nothing until the closing message has been dismissed.
    if (fase_ == Fase::Descargando) cancela();
    return;
  }
  if (estado_.urltest.empty()) {
    vista_.mensaje(textos::kSinServidor);
    return;
  }
  comienza();
}

int ControladorTest::numeroDescargas() {
  return vista_.modoTest() == 1 ? 5 : 1;
}

bool ControladorTest::preflight() {
  // Runs on the UI thread and blocks it until the HEAD has ended, at most the time-outs.
  try {
    HttpClient web;
    PlainTransport io;
    TlsTransport iossl(opciones_.caBundle);
    for (Transport* t : {static_cast<Transport*>(&io), static_cast<Transport*>(&iossl)}) {
      t->ConnectTimeout = kTimeoutMs;
      t->ReadTimeout = kTimeoutMs;
    }
    web.setTransport(estado_.servidorconfirmado == 0 ? static_cast<Transport*>(&iossl)
                                                     : static_cast<Transport*>(&io));
    web.Head(estado_.urltest);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool ControladorTest::todasTerminadas(int n) {
  for (int i = 1; i <= n; ++i) {
    const auto& d = estado_.descarga(i);
    if (d && !d->testterminado.load()) return false;
  }
  return true;
}

void ControladorTest::comienza() {
  vista_.graficaLimpia();
  vista_.graficaEstiloBarras();
  vista_.graficaActiva(true);

  if (!preflight()) {
    // The graph stays active: it keeps sampling the aggregate (0 between runs).
    vista_.mensaje(textos::kFalloServidor);
    return;
  }

  const int n = numeroDescargas();
  estado_.testcancelado = false;
  estado_.testencurso = true;
  estado_.vmaxima = 0;
  estado_.registro = {};

  vista_.servidorHabilitado(false);
  vista_.botonInicio(textos::kCancelar, 1);
  vista_.modoHabilitado(false);

  Descarga::Entorno entorno;
  entorno.url = estado_.urltest;
  entorno.tls = estado_.servidorconfirmado == 0;
  entorno.tambuffer = EstadoTest::tambuffer;
  entorno.reloj = opciones_.reloj;
  entorno.muestraDatos = [this] { ejecutor_.ejecutaYEspera([this] { lectura_.MuestraDatos(); }); };
  entorno.alTerminar = [this] { ejecutor_.despierta(); };
  entorno.caBundle = opciones_.caBundle;
  for (int i = 1; i <= n; ++i) estado_.descarga(i) = std::make_unique<Descarga>(entorno);
  for (int i = 1; i <= n; ++i) estado_.descarga(i)->Start();

  fase_ = Fase::Descargando;
  // Every other thing the UI thread does during the run happens in here: the workers'
  // readout calls, the graph's samples, the user's input (a second press cancels).
  while (!todasTerminadas(n)) vista_.procesaUnEvento();
  fase_ = Fase::Cerrando;
  cierra(n);
  fase_ = Fase::Reposo;
}

void ControladorTest::cierra(int n) {
  vista_.graficaActiva(false);
  vista_.servidorHabilitado(true);
  vista_.botonInicio(textos::kComenzar, 0);
  vista_.modoHabilitado(true);

  lectura_.MuestraDatos();
  vista_.progreso(0);
  vista_.textoProgreso(textos::kProgresoCero);

  for (int i = 1; i <= n; ++i) estado_.descarga(i).reset();

  vista_.mensaje(textos::finalizado(estado_.vmaxima));
  estado_.testencurso = false;
}

void ControladorTest::cancela() {
  estado_.testcancelado = true;
  const int n = numeroDescargas();
  for (int i = 1; i <= n; ++i) {
    const auto& d = estado_.descarga(i);
    if (d && !d->testterminado.load()) d->Desconecta();
  }
  vista_.graficaActiva(false);
  vista_.mensaje(textos::kCancelado);
}
