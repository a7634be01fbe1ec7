#include "textos.h"

#include "resultado_run.h"

namespace textos {

const Mensaje kSinServidor{
    "Debe seleccionar un servidor de velocidad.\rPor favor seleccione un servidor en el mapa\ry despues "
    "vuelva a iniciar el test.",
    "Debe haber un servidor seleccionado", IconoMensaje::Aviso};

const Mensaje kFalloServidor{
    "Ha habido un fallo con el servidor de velocidad.\rPor favor contacte con mirzal en el foro Zarvel\rde "
    "Malvedo para informar de dicho fallo.\rGracias y perdón por las molestias.",
    "Fallo en servidor de velocidad", IconoMensaje::Aviso};

const Mensaje kSinMapa{
    "No se ha podido abrir el mapa de servidores.\rFalta un archivo del programa o está dañado:\rpor favor "
    "vuelva a instalar Zarvel.",
    "Mapa de servidores no disponible", IconoMensaje::Aviso};

const Mensaje kCancelado{"Test de velocidad cancelado por el usuario", "Test de velocidad cancelado",
                         IconoMensaje::Aviso};

Mensaje finalizado(int64_t vmaxima) {
  return {"La velocidad máxima del test de velocidad ha sido\rde " + std::to_string(vmaxima) + " Kbps (" +
              std::to_string(vmaxima / 1000) + " Mbps)",
          "Test de velocidad de descarga finalizado", IconoMensaje::Informacion};
}

Mensaje finalizadoCorto(int64_t vmaxima, int64_t duracionMs, bool cancelado, bool extendida, bool cinco) {
  Mensaje m = finalizado(vmaxima);
  if (cancelado) {
    m.texto += "\r\rEl test se canceló a los " + segundos(duracionMs) +
               ", antes de poder medir esta conexión: la cifra es un mínimo.";
    return m;
  }
  m.texto += "\r\rEl test duró " + segundos(duracionMs) + ", muy poco para esta conexión: la cifra es un mínimo.";
  if (!extendida)
    m.texto += cinco ? "\r(La prueba extendida la mide mejor.)"
                     : "\r(La prueba extendida o las 5 descargas simultáneas la miden mejor.)";
  return m;
}

std::string progreso(int64_t p) {
  return "Progreso del test: " + std::to_string(p) + "%";
}

static std::string prefijo(int n) {
  return "Hilo " + std::to_string(n) + ": ";
}

std::string lineaActiva(int n, int64_t vmedia) {
  return prefijo(n) + std::to_string(vmedia) + " Kbps";
}
std::string lineaError(int n) {
  return prefijo(n) + "¡Error!";
}
std::string lineaReposo(int n) {
  return prefijo(n) + "0 Kbps";
}

namespace {
const std::string kSinDato = "–";
const std::string kMsSinDato = kSinDato + " ms";
}  // namespace

std::string sostenida(int64_t kbps) {
  return "Sostenida: " + (kbps < 0 ? kSinDato : std::to_string(kbps)) + " Kbps";
}

std::string confianza(bool conConfianza, Confianza c) {
  return "Confianza: " + (conConfianza ? std::string(textoConfianza(c)) : kSinDato);
}

std::string latenciaReposo(double reposoMs) {
  return "Latencia en reposo: " + textoMs(reposoMs, kMsSinDato);
}

std::string latenciaCarga(double cargaMs, double reposoMs) {
  return "Latencia en carga: " + textoCarga(cargaMs, reposoMs, kMsSinDato);
}

}  // namespace textos
