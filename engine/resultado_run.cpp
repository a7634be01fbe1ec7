#include "resultado_run.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "veredicto_enlace.h"

const char* calificacionLatencia(double aumentoMs) {
  if (aumentoMs < 5) return "A+";
  if (aumentoMs < 30) return "A";
  if (aumentoMs < 60) return "B";
  if (aumentoMs < 200) return "C";
  if (aumentoMs < 400) return "D";
  return "F";
}

int64_t msEnteros(double ms) {
  return std::llround(ms);
}

int64_t aumentoMs(double cargaMs, double reposoMs) {
  return std::max<int64_t>(0, msEnteros(cargaMs) - msEnteros(reposoMs));
}

std::string textoMs(double ms, const std::string& sinDato) {
  return ms < 0 ? sinDato : std::to_string(msEnteros(ms)) + " ms";
}

std::string textoCarga(double cargaMs, double reposoMs, const std::string& sinDato) {
  const std::string s = textoMs(cargaMs, sinDato);
  if (cargaMs < 0 || reposoMs < 0) return s;
  const int64_t aumento = aumentoMs(cargaMs, reposoMs);
  return s + " (+" + std::to_string(aumento) + " ms, calificación " +
         calificacionLatencia(static_cast<double>(aumento)) + ")";
}

const char* textoConfianza(Confianza c) {
  switch (c) {
    case Confianza::Alta:
      return "alta";
    case Confianza::Media:
      return "media";
    case Confianza::Baja:
      break;
  }
  return "baja";
}

std::string segundos(int64_t ms) {
  if (ms < 1000) return std::to_string(std::max<int64_t>(0, ms)) + " ms";
  const int64_t decimas = (ms + 50) / 100;
  return std::to_string(decimas / 10) + "," + std::to_string(decimas % 10) + " s";
}

std::string confianzaRun(const ResultadoRun& r) {
  return std::string(textoConfianza(r.confianza)) +
         (r.corta ? " (el test duró " + segundos(r.duracionMs) +
                        ", demasiado poco para esta conexión: las cifras son un mínimo)"
                  : " (medida durante " + segundos(r.duracionMs) + ")");
}

std::string fechaLocal(int64_t segundosDesdeEpoch) {
  const std::time_t t = static_cast<std::time_t>(segundosDesdeEpoch);
  std::tm local{};
  localtime_r(&t, &local);
  char texto[32];
  std::strftime(texto, sizeof texto, "%Y-%m-%d %H:%M", &local);
  return texto;
}

namespace {

const std::string kSinMedir = "sin medir";

std::string velocidad(int64_t kbps) {
  return std::to_string(kbps) + " Kbps (" + std::to_string(kbps / 1000) + " Mbps)";
}

}  // namespace

std::string resumenRun(const ResultadoRun& r) {
  std::string s = "Zarvel v12 - Test de Velocidad\n";
  s += "Servidor: " + r.servidor + "\n";
  s += "Fecha: " + r.fecha + "\n";
  s += "Descargas simultáneas: " + std::to_string(r.descargas) + "\n";
  if (r.extendida) s += "Prueba extendida: sí (10 s como mínimo)\n";
  s += "Velocidad máxima: " + velocidad(r.maximaKbps) + "\n";
  s += "Velocidad sostenida: " + (r.sostenidaKbps < 0 ? kSinMedir : velocidad(r.sostenidaKbps)) + "\n";
  if (r.conConfianza) s += "Confianza: " + confianzaRun(r) + "\n";
  s += "Latencia en reposo: " + textoMs(r.reposoMs, kSinMedir) + "\n";
  s += "Latencia en carga: " + textoCarga(r.cargaMs, r.reposoMs, kSinMedir) + "\n";
  s += "Enlace local: " + textoEnlace(r.enlace) + "\n";
  if (const std::string limite = veredictoEnlace(r.enlace, r.maximaKbps); !limite.empty())
    s += "Límite probable: " + limite + "\n";
  if (r.estado == ResultadoRun::Estado::Cancelado) s += "Estado: cancelado\n";
  if (r.estado == ResultadoRun::Estado::ConErrores) s += "Estado: con errores\n";
  return s;
}
