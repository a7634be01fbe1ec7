#include "controlador_test.h"

#include <ctime>
#include <exception>

#include "comprobacion_previa.h"
#include "descarga.h"
#include "ejecutor_ui.h"
#include "enlace_local.h"
#include "estado_test.h"
#include "lectura_en_vivo.h"
#include "marcas_run.h"
#include "resultado_run.h"
#include "sonda_latencia.h"
#include "textos.h"
#include "vista_test.h"

namespace {
// A probe every half second gives some twenty samples over a ten-second run and adds one
// SYN, one SYN-ACK and two FINs to the link: nothing a download would feel. A handshake
// not done in 3 s is a lost SYN, not a round trip.
constexpr int64_t kPeriodoSondaMs = 500;
constexpr int64_t kEsperaSondaMs = 3000;
}  // namespace

ControladorTest::ControladorTest(EstadoTest& estado, VistaTest& vista, EjecutorUi& ejecutor,
                                 LecturaEnVivo& lectura, OpcionesRed opciones)
    : estado_(estado),
      vista_(vista),
      ejecutor_(ejecutor),
      lectura_(lectura),
      opciones_(std::move(opciones)) {}

void ControladorTest::cxButton2Click() {
  // A press while the server is being checked is one press too many: the run it would start
  // or cancel does not exist yet.
  if (fase_ == Fase::Comprobando) return;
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

bool ControladorTest::preflight(const std::string& url, bool tls, ComprobacionPrevia::Conexion& conexion) {
  // The check runs on its own thread; meanwhile the UI thread keeps handling events here,
  // so the window paints, moves and answers for as long as the server takes.
  ComprobacionPrevia comprobacion({url, tls, opciones_.caBundle, [this] { ejecutor_.despierta(); }});
  comprobacion_ = &comprobacion;
  abandonada_ = false;
  fase_ = Fase::Comprobando;
  comprobacion.Start();
  while (!comprobacion.terminada()) vista_.procesaUnEvento();
  fase_ = Fase::Reposo;
  comprobacion_ = nullptr;
  conexion = comprobacion.conexion();
  return comprobacion.superada();
}

void ControladorTest::iniciaSonda(const ComprobacionPrevia::Conexion& conexion) {
  // To the address the check reached, so that the probes meet the same server (and the
  // same queue) as the downloads without a name lookup of their own.
  if (conexion.direccion.empty()) return;
  estado_.sonda = std::make_unique<SondaLatencia>(conexion.direccion, conexion.puerto, kPeriodoSondaMs,
                                                  kEsperaSondaMs, opciones_.reloj, estado_.marcas.get());
  estado_.sonda->Start();
}

void ControladorTest::cierraResultado(int n) {
  // The final readout has brought the peak and the latencies up to date; a run too short
  // for a window gets its whole transfer's rate as its sustained one, which the live
  // readout leaves out.
  ResultadoRun& r = estado_.resultado;
  const CifrasTasa c = estado_.registro.cifras();
  r.maximaKbps = estado_.vmaxima;
  r.sostenidaKbps = c.sostenidaKbps;
  r.conConfianza = c.sostenidaKbps >= 0;
  r.confianza = c.confianza;
  r.corta = c.corta;
  r.duracionMs = c.duracionMs;
  if (opciones_.enlace) r.enlace = opciones_.enlace->termina();
  estado_.sonda.reset();
  bool errores = false;
  for (int i = 1; i <= n; ++i) {
    const auto& d = estado_.descarga(i);
    errores = errores || (d && d->errortest.load());
  }
  r.estado = estado_.testcancelado ? ResultadoRun::Estado::Cancelado
             : errores             ? ResultadoRun::Estado::ConErrores
                                   : ResultadoRun::Estado::Completo;
  estado_.ultimoRun = r;
  vista_.resultados(r);
}

bool ControladorTest::ocupado() const {
  return fase_ != Fase::Reposo || estado_.testencurso;
}

void ControladorTest::abandona() {
  if (!comprobacion_) return;
  abandonada_ = true;
  comprobacion_->Abandona();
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

  // What is checked is what will be downloaded: a confirmation made in the map window
  // while the check runs does not change this run.
  const std::string url = estado_.urltest;
  const bool tls = estado_.servidorconfirmado == 0;
  ResultadoRun resultado;
  resultado.servidor = estado_.descripciontest;
  resultado.fecha = fechaLocal(std::time(nullptr));
  // The window answers during the check: the mode and the server are locked from here on,
  // so that what the window shows is what runs.
  vista_.servidorHabilitado(false);
  vista_.modoHabilitado(false);
  ComprobacionPrevia::Conexion conexion;
  if (!preflight(url, tls, conexion)) {
    vista_.servidorHabilitado(true);
    vista_.modoHabilitado(true);
    // The graph stays active: it keeps sampling the aggregate (0 between runs). A check the
    // window abandoned (it is closing) has nothing to tell.
    if (!abandonada_) vista_.mensaje(textos::kFalloServidor);
    return;
  }

  const int n = numeroDescargas();
  estado_.testcancelado = false;
  estado_.testencurso = true;
  estado_.vmaxima = 0;
  estado_.registro = {};
  estado_.marcas = std::make_unique<MarcasRun>();
  resultado.descargas = n;
  resultado.extendida = vista_.pruebaExtendida();
  if (conexion.handshakeUs >= 0) resultado.reposoMs = conexion.handshakeUs / 1000.0;
  estado_.resultado = resultado;
  vista_.resultados(estado_.resultado);
  iniciaSonda(conexion);
  if (opciones_.enlace) opciones_.enlace->empieza(conexion.direccion, conexion.puerto);

  vista_.servidorHabilitado(false);
  vista_.botonInicio(textos::kCancelar, 1);
  vista_.modoHabilitado(false);

  Descarga::Entorno entorno;
  entorno.url = url;
  entorno.tls = tls;
  entorno.tambuffer = EstadoTest::tambuffer;
  entorno.reloj = opciones_.reloj;
  entorno.muestraDatos = [this] { ejecutor_.ejecutaYEspera([this] { lectura_.MuestraDatos(); }); };
  entorno.alTerminar = [this] { ejecutor_.despierta(); };
  entorno.caBundle = opciones_.caBundle;
  // The downloads meet the server the check reached, and the probe with them.
  entorno.direccion = conexion.direccion;
  entorno.marcas = estado_.marcas.get();
  entorno.duracionMinimaMs = resultado.extendida ? opciones_.duracionExtendidaMs : 0;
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

  // The probe's last samples count: the final readout takes the latencies with them.
  if (estado_.sonda) estado_.sonda->Para();
  lectura_.MuestraDatos();
  vista_.progreso(0);
  vista_.textoProgreso(textos::kProgresoCero);
  cierraResultado(n);

  for (int i = 1; i <= n; ++i) estado_.descarga(i).reset();

  const ResultadoRun& r = estado_.resultado;
  vista_.mensaje(r.corta ? textos::finalizadoCorto(estado_.vmaxima, r.duracionMs, estado_.testcancelado,
                                                   r.extendida, n == 5)
                         : textos::finalizado(estado_.vmaxima));
  estado_.testencurso = false;
}

void ControladorTest::cancela() {
  estado_.testcancelado = true;
  // The run ends at the press, not when its message is dismissed: the idle time after it
  // is not the link's, for the rate as for the latency.
  lectura_.cierraRegistro();
  if (estado_.sonda) estado_.sonda->Para();
  const int n = numeroDescargas();
  for (int i = 1; i <= n; ++i) {
    const auto& d = estado_.descarga(i);
    if (d && !d->testterminado.load()) d->Desconecta();
  }
  vista_.graficaActiva(false);
  vista_.mensaje(textos::kCancelado);
}
