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

// A second of even readings at `kbps` in the run's record, the last at 1000 ms: the live
// rate the needle shows while a worker runs. The readout's own readings (no bytes: the
// workers here received none) are not the record's run and leave it as it is.
void llenaRegistro(RegistroTasa& r, int64_t kbps) {
  for (int64_t t = 0; t <= 1000; t += 10) r.anota({t, 1 + kbps * t / 8, 0, t});
}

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
  llenaRegistro(estado.registro, c.vtotal);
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
                    12344,
                    12,
                    "12344",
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
                    996,
                    0,
                    "996",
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
  estado.vtotal = 5000;  // the last run's: gone with it
  int32_t v = -1;
  lectura.VrScope1NeedData(0, v);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(vista.valorGauge, 0);
  EXPECT_EQ(vista.textoDisplay, "0");
  // A rate far beyond 32 bits of Mbit/s still reads as the top of the graph.
  estado.descarga(1) = std::make_unique<Descarga>(Descarga::Entorno{});
  llenaRegistro(estado.registro, int64_t{1} << 50);
  lectura.VrScope1NeedData(0, v);
  EXPECT_EQ(v, INT32_MAX);
}

TEST(Lectura, LaAgujaCaeCuandoNoLlegaNada) {
  // A download stalls: no receive brings a readout, but the graph's ticks do, and the
  // needle and the display fall to what the link carries, nothing.
  EstadoTest estado;
  BucleUi bucle;
  VistaGrabadora vista(bucle);
  int64_t ahora = 0;
  LecturaEnVivo lectura(estado, vista, [&] { return ahora; });
  estado.descarga(1) = std::make_unique<Descarga>(Descarga::Entorno{});
  Descarga& d = *estado.descarga(1);
  int32_t v = 0;
  for (; ahora <= 3000; ahora += 10) {
    d.bytesrecibidos = ahora * 1000;  // 8 Mbit/s
    d.tfinal = ahora;
    lectura.VrScope1NeedData(0, v);
  }
  EXPECT_EQ(v, 8);
  EXPECT_EQ(vista.textoDisplay, "8000");
  for (; ahora <= 5000; ahora += 10) lectura.VrScope1NeedData(0, v);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(vista.valorGauge, 0);
  EXPECT_EQ(vista.textoDisplay, "0");
}
