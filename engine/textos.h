#pragma once
// The engine's texts, as the user sees them. "\r" is a line break.

#include <cstdint>
#include <string>

#include "cifras_tasa.h"
#include "vista_test.h"

namespace textos {

inline constexpr const char* kComenzar = "Comenzar Test de Velocidad";
inline constexpr const char* kCancelar = "Cancelar Test de Velocidad";
inline constexpr const char* kProgresoCero = "Progreso del test: 0%";

extern const Mensaje kSinServidor;
extern const Mensaje kFalloServidor;
extern const Mensaje kCancelado;
// The server button's, when the map window's module is missing or damaged.
extern const Mensaje kSinMapa;

// The closing message for a run whose peak was `vmaxima` kbit/s.
Mensaje finalizado(int64_t vmaxima);
// The closing message of a run too short (or cancelled too soon) to measure the line: the
// text above word for word, then what the figure is worth and how to measure better.
// `duracionMs`: how long the run measured; `cinco`: it was already the five-download mode.
Mensaje finalizadoCorto(int64_t vmaxima, int64_t duracionMs, bool cancelado, bool extendida, bool cinco);

// "Progreso del test: P%".
std::string progreso(int64_t p);

// The three texts of line n (1 to 5).
std::string lineaActiva(int n, int64_t vmedia);
std::string lineaError(int n);
std::string lineaReposo(int n);

// The information panel's further readings; a figure below 0 (not measured yet) shows as
// "–". The latency under load carries its increase and grade once the rest is known too.
std::string sostenida(int64_t kbps);
// "Confianza: alta"; "Confianza: –" before a run has ended.
std::string confianza(bool conConfianza, Confianza c);
std::string latenciaReposo(double ms);
std::string latenciaCarga(double cargaMs, double reposoMs);

}  // namespace textos
