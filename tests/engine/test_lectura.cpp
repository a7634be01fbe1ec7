// The live readout: aggregate, peak, gauge, display, lines and progress from the workers'
// figures, and the graph's samples.
#include <gtest/gtest.h>

#include "bucle_ui.h"
#include "descarga.h"
#include "estado_test.h"
#include "lectura_en_vivo.h"
#include "vista_grabadora.h"

namespace {

struct Hilo {
  int64_t vmedia = 0, progreso = 0;
  bool terminado = false, error = false;
};

struct CasoLectura {
  const char* nombre;
  int modo;
  std::vector<Hilo> hilos;
  bool cancelado;
  int64_t vtotal;
  float gauge;
  std::string display;
  std::vector<std::string> lineas;  // lines 1..5; "" = not written
  double barra;
  std::string textoBarra;
  int32_t muestra;
};

const std::string k1 = "Hilo 1: 0 Kbps";

}  // namespace

class Lectura : public testing::TestWithParam<CasoLectura> {};

TEST_P(Lectura, MuestraDatos) {
  const auto& c = GetParam();
  EstadoTest estado;
  BucleUi bucle;
  VistaGrabadora vista(bucle);
  vista.modo = c.modo;
  estado.testcancelado = c.cancelado;
  for (std::size_t i = 0; i < c.hilos.size(); ++i) {
    auto& d = estado.descarga(static_cast<int>(i) + 1);
    d = std::make_unique<Descarga>(Descarga::Entorno{});
    d->vmedia = c.hilos[i].vmedia;
    d->progreso = c.hilos[i].progreso;
    d->testterminado = c.hilos[i].terminado;
    d->errortest = c.hilos[i].error;
  }
  LecturaEnVivo lectura(estado, vista);
  lectura.MuestraDatos();
  EXPECT_EQ(estado.vtotal, c.vtotal);
  EXPECT_EQ(vista.valorGauge, c.gauge);
  EXPECT_EQ(vista.textoDisplay, c.display);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(vista.lineas[i], c.lineas[i - 1]) << "line " << i;
  EXPECT_EQ(vista.posicionBarra, c.barra);
  EXPECT_EQ(vista.textoBarra, c.textoBarra);
  int32_t muestra = -1;
  lectura.VrScope1NeedData(0, muestra);
  EXPECT_EQ(muestra, c.muestra);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Lectura,
    testing::Values(
        CasoLectura{"single",
                    0,
                    {{12345, 37}},
                    false,
                    12345,
                    12,
                    "12345",
                    {"Hilo 1: 12345 Kbps", "", "", "", ""},
                    37,
                    "Progreso del test: 37%",
                    12},
        CasoLectura{"fiveOneFinished",
                    1,
                    {{1000, 10}, {2000, 20}, {3000, 30, true}, {999, 40}, {1, 50}},
                    false,
                    4000,
                    4,
                    "4000",
                    {"Hilo 1: 1000 Kbps", "Hilo 2: 2000 Kbps", "Hilo 3: 0 Kbps", "Hilo 4: 999 Kbps",
                     "Hilo 5: 1 Kbps"},
                    30,
                    "Progreso del test: 30%",
                    4},
        CasoLectura{"below1Mbps",
                    0,
                    {{999}},
                    false,
                    999,
                    0,
                    "999",
                    {"Hilo 1: 999 Kbps", "", "", "", ""},
                    0,
                    "Progreso del test: 0%",
                    0},
        CasoLectura{
            "progressTruncates",
            1,
            {{0, 100}, {0, 100}, {0, 100}, {0, 100}, {0, 99}},
            false,
            0,
            0,
            "0",
            {"Hilo 1: 0 Kbps", "Hilo 2: 0 Kbps", "Hilo 3: 0 Kbps", "Hilo 4: 0 Kbps", "Hilo 5: 0 Kbps"},
            99,
            "Progreso del test: 99%",
            0},
        CasoLectura{
            "errorShown",
            1,
            {{}, {}, {}, {0, 0, true, true}, {}},
            false,
            0,
            0,
            "0",
            {"Hilo 1: 0 Kbps", "Hilo 2: 0 Kbps", "Hilo 3: 0 Kbps", "Hilo 4: ¡Error!", "Hilo 5: 0 Kbps"},
            0,
            "Progreso del test: 0%",
            0},
        // Once cancelled, failed downloads show their idle text; a worker that is still
        // running with an error recorded is not "active" either.
        CasoLectura{
            "errorAfterCancel",
            1,
            {{700}, {}, {}, {0, 0, true, true}, {0, 0, false, true}},
            true,
            700,
            0,
            "700",
            {"Hilo 1: 700 Kbps", "Hilo 2: 0 Kbps", "Hilo 3: 0 Kbps", "Hilo 4: 0 Kbps", "Hilo 5: 0 Kbps"},
            0,
            "Progreso del test: 0%",
            0},
        CasoLectura{"progressAbove100",
                    0,
                    {{0, 150}},
                    false,
                    0,
                    0,
                    "0",
                    {"Hilo 1: 0 Kbps", "", "", "", ""},
                    150,
                    "Progreso del test: 150%",
                    0},
        CasoLectura{"offTheScale",
                    0,
                    {{2500000}},
                    false,
                    2500000,
                    2500,
                    "2500000",
                    {"Hilo 1: 2500000 Kbps", "", "", "", ""},
                    0,
                    "Progreso del test: 0%",
                    2500},
        // The final call of a run: every worker finished.
        CasoLectura{"allFinished",
                    1,
                    {{900, 100, true}, {800, 100, true}, {0, 60, true, true}, {1, 100, true}, {2, 100, true}},
                    false,
                    0,
                    0,
                    "0",
                    {k1, "Hilo 2: 0 Kbps", "Hilo 3: ¡Error!", "Hilo 4: 0 Kbps", "Hilo 5: 0 Kbps"},
                    92,
                    "Progreso del test: 92%",
                    0}),
    [](const auto& p) { return std::string(p.param.nombre); });

TEST(Lectura, MuestraSinRunEsCero) {
  EstadoTest estado;
  BucleUi bucle;
  VistaGrabadora vista(bucle);
  LecturaEnVivo lectura(estado, vista);
  int32_t v = -1;
  lectura.VrScope1NeedData(0, v);
  EXPECT_EQ(v, 0);
  estado.vtotal = int64_t{1} << 50;  // far beyond 32 bits: still reads as the top
  lectura.VrScope1NeedData(0, v);
  EXPECT_EQ(v, INT32_MAX);
}
