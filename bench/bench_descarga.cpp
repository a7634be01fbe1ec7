// Throughput of the engine: one run of the real controller (pre-flight, one or five
// workers, the readout hand-over on every fourth receive) against a URL, through a
// stand-in main window. Prints the aggregate rate over the run's wall time, the peak the
// closing message would report, the run's length, and how many downloads failed (their
// line's error text); ok only when the run closed normally with none failed.
//
//   bench_descarga <url> <1|5> [ca-file]

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bucle_ui.h"
#include "controlador_test.h"
#include "estado_test.h"
#include "lectura_en_vivo.h"
#include "textos.h"
#include "vista_grabadora.h"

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
  VistaGrabadora vista(bucle);
  vista.modo = n == 5 ? 1 : 0;
  LecturaEnVivo lectura(estado, vista);
  OpcionesRed opciones;
  if (argc > 3) opciones.caBundle = argv[3];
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

  const auto t0 = std::chrono::steady_clock::now();
  controlador.cxButton2Click();
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

  int fallidas = 0;
  for (int i = 1; i <= n; ++i) fallidas += vista.lineas[i] == textos::lineaError(i) ? 1 : 0;
  const bool ok = fallidas == 0 && !vista.mensajes.empty() &&
                  vista.mensajes.back().titulo == "Test de velocidad de descarga finalizado";
  const double mbps = s > 0 ? static_cast<double>(tam) * n * 8 / s / 1e6 : 0;
  std::printf("workers=%d seconds=%.3f aggregate_mbps=%.1f peak_kbps=%lld failed=%d ok=%d\n", n, s, mbps,
              static_cast<long long>(estado.vmaxima), fallidas, ok ? 1 : 0);
  curl_global_cleanup();
  return ok ? 0 : 1;
}
