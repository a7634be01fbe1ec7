#include "vista_grabadora.h"

#include "textos.h"

void VistaGrabadora::botonInicio(const std::string& caption, int imagen) {
  textos.push_back(caption);
  llamadas.push_back("botonInicio(" + caption + "," + std::to_string(imagen) + ")");
}
void VistaGrabadora::servidorHabilitado(bool h) {
  llamadas.push_back(h ? "servidorOn" : "servidorOff");
}
void VistaGrabadora::modoHabilitado(bool h) {
  llamadas.push_back(h ? "modoOn" : "modoOff");
}
void VistaGrabadora::gauge(float mbps) {
  valorGauge = mbps;
}
void VistaGrabadora::display(const std::string& texto) {
  textos.push_back(texto);
  textoDisplay = texto;
}
void VistaGrabadora::linea(int n, const std::string& texto) {
  textos.push_back(texto);
  lineas[n] = texto;
}
void VistaGrabadora::progreso(double posicion) {
  posicionBarra = posicion;
}
void VistaGrabadora::textoProgreso(const std::string& texto) {
  textos.push_back(texto);
  textoBarra = texto;
}

void VistaGrabadora::mensaje(const Mensaje& m) {
  llamadas.push_back("mensaje(" + m.titulo + ")");
  mensajes.push_back(m);
  textos.push_back(m.texto);
  textos.push_back(m.titulo);
  if (alMensaje) alMensaje(m);
}

int VistaGrabadora::cuenta(const std::string& prefijo) const {
  int n = 0;
  for (const auto& l : llamadas)
    if (l.rfind(prefijo, 0) == 0) ++n;
  return n;
}
void VistaGrabadora::resultados(const ResultadoRun& r) {
  textos.push_back(textos::sostenida(r.sostenidaKbps));
  textos.push_back(textos::latenciaReposo(r.reposoMs));
  textos.push_back(textos::latenciaCarga(r.cargaMs, r.reposoMs));
  resultado = r;
  ++resultadosVistos;
}
