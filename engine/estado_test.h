#pragma once
// The process-wide state of a speed test: which server the user confirmed, whether a
// run is in progress, the aggregate and peak rates, and the workers of the current run.
//
// One object, owned by the program's entry and handed by reference to the windows and
// the controller. Every field is written on the UI thread only; a worker copies what it
// needs (URL, transport) when it is created, so nothing here is read by another thread.
// Texts are UTF-8.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "registro_tasa.h"
#include "resultado_run.h"

class Descarga;
class SondaLatencia;
struct MarcasRun;

struct EstadoTest {
  EstadoTest();
  ~EstadoTest();
  EstadoTest(const EstadoTest&) = delete;
  EstadoTest& operator=(const EstadoTest&) = delete;

  // Absolute URL of the confirmed server's test file; empty until a server is confirmed.
  std::string urltest;
  // Description of the confirmed server, shown on the main window's server button.
  std::string descripciontest;
  // Catalogue index of the marker last clicked on the map; -1 until the first click.
  int32_t servidorseleccionado = -1;
  // Catalogue index of the confirmed row, the one whose URL is in urltest; -1 until a
  // confirmation. It, not the last click, decides the transport (row 0 is the only TLS one).
  int32_t servidorconfirmado = -1;

  bool testencurso = false;
  bool testcancelado = false;
  int64_t vtotal = 0;  // kbit/s, aggregate of the last readout
  // kbit/s, the current (or last) run's peak as its rate record gives it: the highest
  // aggregate rate over a full window, or over the whole transfer of a shorter run.
  int64_t vmaxima = 0;
  // The current (or last) run's bytes over time, read by the live readout.
  RegistroTasa registro;
  // The current (or last) run's further readings (sustained rate, latencies), as far as
  // they are known; the information panel shows them.
  ResultadoRun resultado;
  // The last run that ended (completed, cancelled or failed); none before the first.
  std::optional<ResultadoRun> ultimoRun;
  // Times handshakes to the server while the run's downloads fill the link; only during a
  // run.
  std::unique_ptr<SondaLatencia> sonda;
  // The current (or last) run's shared moments (its first body byte), for the workers and
  // the probe; replaced at each run's start.
  std::unique_ptr<MarcasRun> marcas;

  // The workers of the current run: slot 1 in both modes, slots 2 to 5 in five-download
  // mode only. They hold workers only between the creation and the release of a run.
  std::unique_ptr<Descarga> descarga1, descarga2, descarga3, descarga4, descarga5;

  // Receive size of a worker's transports and size of its scratch sink, in bytes.
  static constexpr int32_t tambuffer = 524288;

  // Slot n (1 to 5).
  std::unique_ptr<Descarga>& descarga(int n);
};

inline constexpr const char* kSinServidor = "(Ningún test seleccionado)";
