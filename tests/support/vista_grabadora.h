#pragma once
// A main window for engine tests: records what the controller and the readout do to the
// controls, and runs the event loop through a BucleUi.

#include <functional>
#include <string>
#include <vector>

#include "bucle_ui.h"
#include "resultado_run.h"
#include "vista_test.h"

class VistaGrabadora : public VistaTest {
 public:
  explicit VistaGrabadora(BucleUi& bucle) : bucle_(bucle) {}

  int modo = 1;
  bool extendida = false;

  std::vector<std::string> llamadas;  // every call, in order, e.g. "botonInicio(Cancelar...,1)"
  std::vector<Mensaje> mensajes;
  // Every text shown, in order: captions, display, lines, bar texts, message texts and titles.
  std::vector<std::string> textos;
  std::string lineas[6];
  std::string textoDisplay, textoBarra;
  float valorGauge = -1;
  double posicionBarra = -1;
  // The latest further readings shown, and how many times they were.
  ResultadoRun resultado;
  int resultadosVistos = 0;
  // Runs while a message is "up" (before it is dismissed): a test can press again here.
  std::function<void(const Mensaje&)> alMensaje;

  int modoTest() override { return modo; }
  bool pruebaExtendida() override { return extendida; }
  void botonInicio(const std::string& caption, int imagen) override;
  void servidorHabilitado(bool h) override;
  void modoHabilitado(bool h) override;
  void gauge(float mbps) override;
  void display(const std::string& texto) override;
  void linea(int n, const std::string& texto) override;
  void progreso(double posicion) override;
  void textoProgreso(const std::string& texto) override;
  void graficaLimpia() override { llamadas.push_back("graficaLimpia"); }
  void graficaEstiloBarras() override { llamadas.push_back("graficaEstiloBarras"); }
  void graficaActiva(bool a) override { llamadas.push_back(a ? "graficaActiva" : "graficaInactiva"); }
  void mensaje(const Mensaje& m) override;
  void resultados(const ResultadoRun& r) override;
  void procesaUnEvento() override { bucle_.procesaUnEvento(); }

  // How many recorded calls start with `prefijo`.
  int cuenta(const std::string& prefijo) const;

 private:
  BucleUi& bucle_;
};
