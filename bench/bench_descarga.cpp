// One run of the real run controller (pre-flight, one or five workers, their readout
// hand-overs, the graph's sample request every 10 ms) against a URL, through a stand-in
// main window, and what the program would show of it. Prints the aggregate rate over the
// run's wall time, the peak the closing message would report and how many full windows it
// was taken over (0: a run too short, reported over its whole transfer), the needle's
// highest value in the run's first second (from the start of the workers), the run's
// length, and how many downloads failed (their line's error text); ok only when the run
// closed normally with none failed. Then the run's further readings as the information
// panel and the copied summary give them: the sustained rate, the latency at rest and under
// load (-1: not measured), the run's confidence and whether it was too short for the link.
// With BENCH_EXTENDIDA=1 in the environment the run is an extended test (10 s at least);
// with BENCH_CANCELA_MS=N the start/cancel button is pressed again N ms after the first
// press, as a user who has seen enough (the run then still ends with its closing message).
//
//   bench_descarga <url> <1|5> [ca-file]

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "bucle_ui.h"
#include "controlador_test.h"
#include "enlace_local.h"
#include "estado_test.h"
#include "lectura_en_vivo.h"
#include "resultado_run.h"
#include "textos.h"
#include "vista_grabadora.h"

namespace {

using Reloj = std::chrono::steady_clock;

// The stand-in window, watching the needle from the moment the run's workers start (the
// controller turns the start button into the cancel button right before).
class Vista : public VistaGrabadora {
 public:
  using VistaGrabadora::VistaGrabadora;
  float agujaPrimerSegundo = 0;  // whole Mbit/s
  std::atomic<bool> graficaEnMarcha{false};

  void botonInicio(const std::string& caption, int imagen) override {
    VistaGrabadora::botonInicio(caption, imagen);
    if (imagen == 1) inicio_ = Reloj::now();
  }
  void gauge(float mbps) override {
    VistaGrabadora::gauge(mbps);
    if (inicio_ && Reloj::now() - *inicio_ < std::chrono::seconds(1))
      agujaPrimerSegundo = std::max(agujaPrimerSegundo, mbps);
  }
  void graficaActiva(bool activa) override {
    VistaGrabadora::graficaActiva(activa);
    graficaEnMarcha = activa;
  }

 private:
  std::optional<Reloj::time_point> inicio_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <url> <1|5> [ca-file]\n", argv[0]);
    return 2;
  }
  curl_global_init(CURL_GLOBAL_DEFAULT);
  const std::string url = argv[1];
  const int n = std::atoi(argv[2]) == 5 ? 5 : 1;

  EstadoTest estado;
  BucleUi bucle;
  Vista vista(bucle);
  vista.modo = n == 5 ? 1 : 0;
  const char* extendida = std::getenv("BENCH_EXTENDIDA");
  vista.extendida = extendida && std::string(extendida) == "1";
  LecturaEnVivo lectura(estado, vista);
  OpcionesRed opciones;
  if (argc > 3) opciones.caBundle = argv[3];
  // The program watches the local link and the processor during each run: so does this, so
  // that the figures include what that costs (no Wi-Fi source: the engine alone).
  opciones.enlace = std::make_shared<EnlaceLocal>();
  ControladorTest controlador(estado, vista, bucle, lectura, opciones);
  estado.urltest = url;
  estado.servidorconfirmado = url.rfind("https", 0) == 0 ? 0 : 1;

  // Size of the file, to turn the wall time into a rate.
  int64_t tam = 0;
  {
    CURL* c = curl_easy_init();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    if (argc > 3) curl_easy_setopt(c, CURLOPT_CAINFO, argv[3]);
    curl_off_t len = 0;
    if (curl_easy_perform(c) == CURLE_OK) curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &len);
    tam = len;
    curl_easy_cleanup(c);
  }

  // The graph's timer: while the graph is active, a sample request on the UI thread every
  // 10 ms, never more than one waiting (a timer whose ticks the UI thread has not served
  // yet does not pile them up).
  std::atomic<bool> fin{false};
  std::atomic<bool> pendiente{false};
  std::thread grafica([&] {
    while (!fin) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (!vista.graficaEnMarcha || pendiente.exchange(true)) continue;
      bucle.publica([&] {
        pendiente = false;
        if (!vista.graficaEnMarcha) return;
        int32_t valor = 0;
        lectura.VrScope1NeedData(0, valor);
      });
    }
  });

  // The user's second press, on the UI thread like the first; a run already over by then
  // is left alone.
  const char* cancelaMs = std::getenv("BENCH_CANCELA_MS");
  const auto t0 = Reloj::now();
  std::thread cancelacion([&] {
    if (!cancelaMs) return;
    const auto cuando = t0 + std::chrono::milliseconds(std::atoll(cancelaMs));
    while (!fin && Reloj::now() < cuando) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!fin)
      bucle.publica([&] {
        if (!fin) controlador.cxButton2Click();
      });
  });
  controlador.cxButton2Click();
  const double s = std::chrono::duration<double>(Reloj::now() - t0).count();
  fin = true;
  grafica.join();
  cancelacion.join();
  bool cancelada = false;
  for (const auto& m : vista.mensajes) cancelada = cancelada || m.titulo == textos::kCancelado.titulo;

  int fallidas = 0;
  for (int i = 1; i <= n; ++i) fallidas += vista.lineas[i] == textos::lineaError(i) ? 1 : 0;
  const bool ok = fallidas == 0 && !vista.mensajes.empty() &&
                  vista.mensajes.back().titulo == "Test de velocidad de descarga finalizado";
  const double mbps = s > 0 ? static_cast<double>(tam) * n * 8 / s / 1e6 : 0;
  std::string ventanas;
  for (const auto& v : estado.registro.intervalos())
    ventanas += (ventanas.empty() ? "" : ",") + std::to_string(v.kbps());
  const ResultadoRun r = estado.ultimoRun.value_or(ResultadoRun{});
  std::printf(
      "workers=%d seconds=%.3f aggregate_mbps=%.1f peak_kbps=%lld windows=%d needle_1s_mbps=%.0f failed=%d "
      "ok=%d sustained_kbps=%lld rest_ms=%.2f load_ms=%.2f confidence=%s short=%d extended=%d cancelled=%d "
      "windows_kbps=%s\n",
      n, s, mbps, static_cast<long long>(estado.vmaxima), estado.registro.cifras().ventanas,
      static_cast<double>(vista.agujaPrimerSegundo), fallidas, ok ? 1 : 0,
      static_cast<long long>(r.sostenidaKbps), r.reposoMs, r.cargaMs, textoConfianza(r.confianza),
      r.corta ? 1 : 0, r.extendida ? 1 : 0, cancelada ? 1 : 0, ventanas.c_str());
  curl_global_cleanup();
  return ok ? 0 : 1;
}
