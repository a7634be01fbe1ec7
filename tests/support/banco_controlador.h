#pragma once
// A run controller wired to a recording main window and a stand-in UI loop, the way the
// engine's tests drive it: the calling thread is the UI thread.

#include <string>
#include <vector>

#include "bucle_ui.h"
#include "controlador_test.h"
#include "estado_test.h"
#include "lectura_en_vivo.h"
#include "vista_grabadora.h"

struct BancoControlador {
  EstadoTest estado;
  BucleUi bucle;
  VistaGrabadora vista{bucle};
  LecturaEnVivo lectura;
  ControladorTest controlador;

  explicit BancoControlador(OpcionesRed o = {})
      : lectura(estado, vista, o.reloj), controlador(estado, vista, bucle, lectura, std::move(o)) {}

  // As a confirmation in the map window leaves the state: row 0 is the TLS one.
  void confirma(const std::string& url, int fila = 3) {
    estado.urltest = url;
    estado.servidorconfirmado = fila;
    estado.servidorseleccionado = fila;
  }
  // Runs every event queued so far (a modal message box serves them the same way).
  void atiendePendientes() {
    bool hecho = false;
    bucle.publica([&hecho] { hecho = true; });
    while (!hecho) bucle.procesaUnEvento();
  }
  std::vector<std::string> titulos() const {
    std::vector<std::string> t;
    for (const auto& m : vista.mensajes) t.push_back(m.titulo);
    return t;
  }
};

inline const std::string kTituloFin = "Test de velocidad de descarga finalizado";
inline const std::string kTituloCancelado = "Test de velocidad cancelado";
inline const std::string kTituloFallo = "Fallo en servidor de velocidad";
