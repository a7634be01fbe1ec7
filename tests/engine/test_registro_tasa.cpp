// The run's peak and sustained rate: the windows and the short-run rule of the rate record, first as the user
// meets them (the workers' progress handler, the readout and the graph's ticks, on a clock
// the test drives millisecond by millisecond), then the record's windows on their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "bucle_ui.h"
#include "descarga.h"
#include "estado_test.h"
#include "http/memory_sink.h"
#include "lectura_en_vivo.h"
#include "registro_tasa.h"
#include "vista_grabadora.h"

namespace {

// How one download's body arrives: `rafaga` bytes 1 ms after its request (a token bucket,
// a server's socket buffer), then constant rates by stretches, up to `total` bytes. After
// its last stretch it stalls. `retenido` holds back what arrives in a span and lets it
// through at its end, as TCP does with the data behind a lost segment; `lote` adds bytes
// at once at a given time.
struct Flujo {
  int64_t peticionMs = 0;
  int64_t rafaga = 0;
  std::vector<std::pair<int64_t, int64_t>> tramos;  // (until ms, kbit/s), in order
  int64_t total = INT64_MAX;
  std::pair<int64_t, int64_t> retenido{0, 0};  // [from, to) ms
  std::pair<int64_t, int64_t> lote{0, 0};      // (ms, bytes)
};

int64_t bytesA(const Flujo& f, int64_t t) {
  if (t <= f.peticionMs) return 0;
  if (t >= f.retenido.first && t < f.retenido.second) t = f.retenido.first;
  int64_t b = f.rafaga + (f.lote.second > 0 && t >= f.lote.first ? f.lote.second : 0);
  int64_t desde = f.peticionMs + 1;
  for (const auto& [hasta, kbps] : f.tramos) {
    if (t > desde) b += kbps * (std::min(t, hasta) - desde) / 8;  // kbit/s × ms / 8 = bytes
    desde = hasta;
  }
  return std::min(b, f.total);
}

struct CasoPico {
  const char* nombre;
  int modo;
  std::vector<Flujo> flujos;
  int64_t duracionMs;
  std::vector<std::pair<int64_t, int64_t>> ocupada;  // [from, to) ms in which the UI thread takes no reading
  int64_t pico;                                      // kbit/s the closing message reports
  int64_t sostenida;                                 // kbit/s the run typically held
};

void PrintTo(const CasoPico& c, std::ostream* os) {
  *os << c.nombre;
}

const std::vector<std::pair<int64_t, int64_t>> kNunca;

// A download with a 256 KiB burst, then `kbps` until `hasta`.
Flujo conRafaga(int64_t peticionMs, int64_t kbps, int64_t hasta) {
  return {peticionMs, 262144, {{hasta, kbps}}};
}
// Download 3 of five stalls at 0.5 s and the other four take 12 Mbit/s each from then on.
Flujo sigue() {
  return {0, 262144, {{500, 10000}, {6000, 12000}}};
}

}  // namespace

class Pico : public testing::TestWithParam<CasoPico> {};

TEST_P(Pico, EsLoQueElEnlaceSostuvo) {
  const auto& c = GetParam();
  int64_t ahora = 0;
  bool ocupada = false;
  EstadoTest estado;
  BucleUi bucle;
  VistaGrabadora vista(bucle);
  vista.modo = c.modo;
  LecturaEnVivo lectura(estado, vista, [&] { return ahora; });
  Descarga::Entorno e;
  e.reloj = [&] { return ahora; };
  // This thread is the UI thread: the hand-over just runs the readout, unless it is busy.
  e.muestraDatos = [&] {
    if (!ocupada) lectura.MuestraDatos();
  };
  const size_t n = c.flujos.size();
  std::vector<int64_t> recibido(n, 0);
  for (size_t i = 0; i < n; ++i) {
    auto& d = estado.descarga(static_cast<int>(i) + 1);
    d = std::make_unique<Descarga>(e);
    d->buffer = std::make_unique<MemorySink>();
    d->tamfichero = 1'000'000'000;
    d->tinicial = c.flujos[i].peticionMs;
  }
  for (ahora = 0; ahora <= c.duracionMs; ++ahora) {
    ocupada = std::any_of(c.ocupada.begin(), c.ocupada.end(),
                          [&](const auto& o) { return ahora >= o.first && ahora < o.second; });
    for (size_t i = 0; i < n; ++i) {
      const int64_t b = bytesA(c.flujos[i], ahora);
      if (b == recibido[i]) continue;
      recibido[i] = b;
      estado.descarga(static_cast<int>(i) + 1)->Trabajo(nullptr, 0, b);
    }
    if (!ocupada && ahora % 10 == 0) {
      int32_t muestra = 0;
      lectura.VrScope1NeedData(0, muestra);
    }
  }
  // The run's end: every worker has reported, and the controller calls the readout once.
  for (size_t i = 0; i < n; ++i) estado.descarga(static_cast<int>(i) + 1)->testterminado = true;
  lectura.MuestraDatos();
  // A reading taken inside one worker's hand-over sees the others' counts of the
  // millisecond before: a few KB over a window, as real counters lag by one receive.
  EXPECT_NEAR(estado.vmaxima, c.pico, c.pico / 1000);
  EXPECT_NEAR(estado.registro.sostenidaKbps(), c.sostenida, c.sostenida / 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Pico,
    testing::Values(
        // 256 KiB at once, then 50 Mbit/s: the mean over the first receives would read as
        // some 2 Gbit/s.
        CasoPico{"burstAtStart", 0, {{0, 262144, {{6000, 50000}}}}, 6000, kNunca, 50000, 50000},
        CasoPico{"burstsAtStartFive",
                 1,
                 {conRafaga(0, 10000, 6000), conRafaga(2, 10000, 6000), conRafaga(4, 10000, 6000),
                  conRafaga(6, 10000, 6000), conRafaga(8, 10000, 6000)},
                 6000,
                 kNunca,
                 50000,
                 50000},
        // The stalled download's mean stays at 10 Mbit/s; it must not add to the others' 48.
        CasoPico{"stalledAmongFive",
                 1,
                 {sigue(), sigue(), conRafaga(0, 10000, 500), sigue(), sigue()},
                 6000,
                 kNunca,
                 48000,
                 48000},
        // 30 MB at 1 Gbit/s is over in 239 ms: all bytes over request to last byte.
        CasoPico{"shorterThanWindow",
                 0,
                 {{0, 262144, {{100000, 1000000}}, 30'000'000}},
                 1000,
                 kNunca,
                 240'000'000 / 239,
                 240'000'000 / 239},
        // Twice the rate for 4 s, as a link with a boost sold on top of its rate: the peak
        // is the boost, the typical window (four of seven) the rate.
        CasoPico{"boost", 0, {{0, 262144, {{4000, 40000}, {9000, 20000}}}}, 9000, kNunca, 40000, 20000},
        // 300 ms of data held back across the 3 s window edge: one window reads 60 Mbit/s.
        CasoPico{"lumpAfterLoss",
                 0,
                 {{0, 262144, {{6000, 50000}}, INT64_MAX, {2800, 3100}}},
                 6000,
                 kNunca,
                 50000,
                 50000},
        // A run with two windows reports them together: 60 and 50 Mbit/s give 55.
        CasoPico{"twoWindowsTogether",
                 0,
                 {{0, 262144, {{3200, 50000}}, INT64_MAX, {0, 0}, {1500, 1'250'000}}},
                 3200,
                 kNunca,
                 55000,
                 55000},
        CasoPico{"zeroLengthFile",
                 1,
                 {{0, 0, {}, 0}, {0, 0, {}, 0}, {0, 0, {}, 0}, {0, 0, {}, 0}, {0, 0, {}, 0}},
                 500,
                 kNunca,
                 0,
                 0},
        // The UI thread takes no reading for two spans of 2 s: the windows stretch, their
        // rates stay true.
        CasoPico{
            "busyUiThread", 0, {{0, 0, {{8000, 50000}}}}, 8000, {{2000, 4000}, {4100, 6000}}, 50000, 50000}),
    [](const auto& p) { return std::string(p.param.nombre); });

TEST(RegistroTasa, VentanasSeguidasTrasElCalentamiento) {
  // Readings at uneven times: the warm-up counts from the first reading with bytes (not the
  // request), each window ends at the first reading 1000 ms after its start and the next
  // begins there; the last, partial window does not count.
  RegistroTasa r;
  const std::vector<std::pair<int64_t, int64_t>> lecturas{{0, 0},        {300, 1000},   {900, 5000},
                                                          {1299, 6000},  {1300, 7000},  {2299, 16000},
                                                          {2450, 17000}, {3450, 27000}, {3900, 31000}};
  for (const auto& [t, bytes] : lecturas) r.anota({t, bytes, 0, t});
  EXPECT_EQ(r.intervalos(), (std::vector<IntervaloTasa>{{1300, 2450, 10000}, {2450, 3450, 10000}}));
  EXPECT_EQ(r.intervalos()[0].kbps(), 69);  // over its real 1150 ms
  EXPECT_EQ(r.picoKbps(), 74);              // two windows: 20000 bytes in 2150 ms
  // A reading with fewer bytes belongs to no run of this record (the slots were emptied).
  r.anota({5000, 0, 0, 0});
  EXPECT_EQ(r.picoKbps(), 74);
  EXPECT_EQ(r.intervalos().size(), 2u);
}

TEST(RegistroTasa, TransferenciaDentroDeUnMilisegundo) {
  RegistroTasa r;
  r.anota({7, 1000, 5, 5});  // requested and received within the clock's tick
  EXPECT_EQ(r.picoKbps(), 8000);
  EXPECT_TRUE(r.intervalos().empty());
}
