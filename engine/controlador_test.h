#pragma once
// The run controller, cxButton2Click: starts a run (pre-flight HEAD, then one or five
// workers), waits for it while the UI thread keeps handling events, cancels it on a second
// press, and concludes it with the closing message. Everything here runs on the UI thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "comprobacion_previa.h"

struct EstadoTest;
class VistaTest;
class EjecutorUi;
class LecturaEnVivo;
class EnlaceLocal;

// The extended test measures at least this long from the run's first body byte: ten
// seconds, as testers measure for a time and not for a file; enough for TCP to leave slow
// start at a gigabit and 100 ms, and for six windows or more.
inline constexpr int64_t kDuracionExtendidaMs = 10000;

// How the controller reaches the network. The program uses the defaults; tests inject a
// trust anchor for their own test CA and a controllable clock.
struct OpcionesRed {
  std::string caBundle;            // extra CA file to trust instead of the system roots
  std::function<int64_t()> reloj;  // monotonic milliseconds; empty: the steady clock
  int64_t duracionExtendidaMs = kDuracionExtendidaMs;  // tests: a shorter extended test
  // Watches the local link and the processor during each run; none: the run's result says
  // the local link was not measured. The program gives one that reads the real system.
  std::shared_ptr<EnlaceLocal> enlace;
};

class ControladorTest {
 public:
  ControladorTest(EstadoTest& estado, VistaTest& vista, EjecutorUi& ejecutor, LecturaEnVivo& lectura,
                  OpcionesRed opciones = {});

  // The click of the start/cancel button. Ignored while the server is being checked.
  void cxButton2Click();

  // Between the press and the end of the run's closing message (the check included).
  bool ocupado() const;
  // Ends a check in progress without its failure message (the window is closing). A run
  // in progress is not touched.
  void abandona();

 private:
  enum class Fase { Reposo, Comprobando, Descargando, Cerrando };

  void comienza();
  void cancela();
  // True when the server passed; `conexion` then holds what the check's connection found.
  bool preflight(const std::string& url, bool tls, ComprobacionPrevia::Conexion& conexion);
  void iniciaSonda(const ComprobacionPrevia::Conexion& conexion);
  void cierraResultado(int n);
  int numeroDescargas();
  bool todasTerminadas(int n);
  void cierra(int n);

  EstadoTest& estado_;
  VistaTest& vista_;
  EjecutorUi& ejecutor_;
  LecturaEnVivo& lectura_;
  OpcionesRed opciones_;
  Fase fase_ = Fase::Reposo;
  ComprobacionPrevia* comprobacion_ = nullptr;  // the check in progress, if any
  bool abandonada_ = false;
};
