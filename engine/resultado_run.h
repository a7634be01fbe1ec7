#pragma once
// What a finished run leaves behind for the user beyond its closing message: the sustained
// rate, the latency at rest and under load, and a plain-text summary to copy into a forum
// post or a support ticket. Built on the UI thread when the run ends; nothing of it is
// written to disk.

#include <cstdint>
#include <string>

#include "cifras_tasa.h"
#include "lectura_enlace.h"

struct ResultadoRun {
  enum class Estado { Completo, Cancelado, ConErrores };

  std::string servidor;  // description of the server the run measured
  std::string fecha;     // local time the run started, "YYYY-MM-DD HH:MM"
  int descargas = 1;     // 1 or 5
  int64_t maximaKbps = 0;
  int64_t sostenidaKbps = -1;  // -1 until a window (or the run's end) gives it
  double reposoMs = -1;        // latency at rest; -1 when not measured
  double cargaMs = -1;         // median latency under load; -1 when not measured
  Estado estado = Estado::Completo;
  bool extendida = false;  // the extended test was on
  // How far the figures can be trusted, once the run has ended (conConfianza): from the
  // number of full windows and their stability; `corta` when the run ended before its rate
  // stopped rising, so that its figures are a minimum. `duracionMs`: the measured time.
  bool conConfianza = false;
  Confianza confianza = Confianza::Baja;
  bool corta = false;
  int64_t duracionMs = 0;
  LecturaEnlace enlace;  // this computer's side of the run, read at its end
};

// "baja", "media", "alta".
const char* textoConfianza(Confianza c);
// A span as a user reads it: "N ms" under a second, "X,Y s" from one.
std::string segundos(int64_t ms);
// The confidence as the summary and the panel give it, e.g. "alta (medida durante 8,2 s)".
std::string confianzaRun(const ResultadoRun& r);

// Grade of the latency a full link adds (its increase over the latency at rest), in ms, on
// the scale bufferbloat tests have made familiar: "A+" under 5, "A" under 30, "B" under 60,
// "C" under 200, "D" under 400, "F" from 400.
const char* calificacionLatencia(double aumentoMs);

// Whole ms for display, rounded; the figures are measured in fractions of a ms.
int64_t msEnteros(double ms);
// The increase of the latency under load over the one at rest, in whole ms as both are
// shown (so that the figures add up for their reader), never below 0.
int64_t aumentoMs(double cargaMs, double reposoMs);

// A latency as shown, "N ms"; `sinDato` when it is not measured (below 0).
std::string textoMs(double ms, const std::string& sinDato);
// The latency under load as shown: with the one at rest known too, its increase and grade
// follow, "N ms (+N ms, calificación X)"; `sinDato` when it is not measured.
std::string textoCarga(double cargaMs, double reposoMs, const std::string& sinDato);

// "YYYY-MM-DD HH:MM" of the given time in the local time zone.
std::string fechaLocal(int64_t segundosDesdeEpoch);

// The summary, one field a line, ending in a line break.
std::string resumenRun(const ResultadoRun& r);
