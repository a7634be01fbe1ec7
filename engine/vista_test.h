#pragma once
// What the run controller and the live readout need of the main window: the controls they
// drive, its message boxes and one step of its event handling. The main window implements
// it with widgets; the engine's tests implement it with a recording fake. Every call comes
// from the UI thread. Texts are UTF-8; a "\r" inside them is a line break.

#include <string>

struct ResultadoRun;

enum class IconoMensaje { Aviso, Informacion };

struct Mensaje {
  std::string texto;
  std::string titulo;
  IconoMensaje icono;
};

class VistaTest {
 public:
  virtual ~VistaTest() = default;

  // Item index of the mode choice cxRadioGroup2: 1 means five downloads, anything else one.
  virtual int modoTest() = 0;
  // The extended test's check box: measure for kDuracionExtendidaMs at least. Read once at
  // the run's start; locked with the mode during the run.
  virtual bool pruebaExtendida() { return false; }

  // cxButton2, the start/cancel button: caption and image index (0 dial, 1 cancel).
  virtual void botonInicio(const std::string& caption, int imagen) = 0;
  // cxButton1 (server button) and cxRadioGroup2 (mode choice) enabled or not.
  virtual void servidorHabilitado(bool habilitado) = 0;
  virtual void modoHabilitado(bool habilitado) = 0;

  // The readout's controls.
  virtual void gauge(float mbps) = 0;                        // needle, 0 to 1000
  virtual void display(const std::string& texto) = 0;        // seven-segment, kbit/s
  virtual void linea(int n, const std::string& texto) = 0;   // "Hilo n" line, n = 1..5
  virtual void progreso(double posicion) = 0;                // bar position, 0 to 100
  virtual void textoProgreso(const std::string& texto) = 0;  // bar text

  // The bar graph VrScope1.
  virtual void graficaLimpia() = 0;
  virtual void graficaEstiloBarras() = 0;
  virtual void graficaActiva(bool activa) = 0;

  // A modal message box with one OK button and no owner window: the main window stays
  // usable while it is up, and the UI thread keeps serving the workers' hand-overs.
  // Returns when the user has dismissed it.
  virtual void mensaje(const Mensaje& m) = 0;

  // The run's readings beyond the rate: sustained rate and latencies, as far as known
  // (a figure below 0 is not measured yet). During a run and once more at its end.
  virtual void resultados(const ResultadoRun& /*r*/) {}

  // Handles one pending event of the UI thread; when none is pending, sleeps until one
  // arrives (or the executor is woken).
  virtual void procesaUnEvento() = 0;
};
