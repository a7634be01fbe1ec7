// The run's two latencies from the probe's handshakes.
#include <gtest/gtest.h>

#include <random>

#include "latencia_run.h"
#include "resultado_run.h"

namespace {
using Muestras = std::vector<SondaLatencia::Muestra>;
}  // namespace

TEST(LatenciaRun, CadaMuestraEnSuTramo) {
  // First byte at 100 ms, run over at 3000 ms. At rest: handshakes completed by the first
  // byte; under load: begun from 1100 ms up to the end, whenever they completed.
  const Muestras m{{0, 10, 10}, {25, 37, 12}, {50, 64, 14}, {90, 120, 30},  // the last ends after the first byte
                   {600, 700, 100},                                        // inside the warm-up
                   {1100, 1300, 200}, {1600, 1900, 300}, {2100, 2500, 400},
                   {3001, 3100, 900}};  // after the last byte
  EXPECT_DOUBLE_EQ(latenciaEnReposo(m, 100), 12);
  EXPECT_DOUBLE_EQ(latenciaEnCarga(m, 100, 3000), 300);
  // No first byte yet: every sample is at rest, none under load.
  EXPECT_DOUBLE_EQ(latenciaEnReposo(m, -1), 100);
  EXPECT_EQ(latenciaEnCarga(m, -1, 3000), -1);
  EXPECT_EQ(latenciaEnReposo({}, 100), -1);
  EXPECT_EQ(latenciaEnCarga(m, 100, 1000), -1) << "a run over within its warm-up";
}

TEST(LatenciaRun, UnEnlaceSinColaSaleAMas) {
  // No queue at all, but the idle jitter of Wi-Fi: 20 ms plus an exponential delay of mean
  // 10 ms on every handshake. Comparing a minimum at rest with a median under load graded
  // 38 % (one download, two handshakes at rest) of such runs worse than A+; medians of both
  // leave what the jitter of a median gives.
  std::mt19937 azar(42);
  std::exponential_distribution<double> espera(1.0 / 10);
  int peores = 0;
  const int runs = 2000;
  for (int k = 0; k < runs; ++k) {
    Muestras m;
    for (int i = 0; i < SondaLatencia::kSondasReposo; ++i)
      m.push_back({25 * i, 25 * i + 1, 20 + espera(azar)});
    for (int i = 0; i < 18; ++i) m.push_back({1300 + 500 * i, 1301 + 500 * i, 20 + espera(azar)});
    const double reposo = latenciaEnReposo(m, 250), carga = latenciaEnCarga(m, 250, 10000);
    peores += aumentoMs(carga, reposo) >= 5;
  }
  EXPECT_LT(peores, runs * 20 / 100);
}
