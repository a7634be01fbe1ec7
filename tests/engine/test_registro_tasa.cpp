// The run's peak and sustained rate: the windows and the short-run rule of the rate record, first as the user
// meets them (the workers' progress handler, the readout and the graph's ticks, on a clock
// the test drives millisecond by millisecond), then the record's windows on their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>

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
  int64_t tolerancia = 1;  // per mille of the figures
  // The user cancels at `cancelaMs` (-1: never) and dismisses the message `cierreMs` later,
  // when the run's final readout comes.
  int64_t cancelaMs = -1;
  int64_t cierreMs = 0;
  // Each worker reads what came this many ms late (a busy machine, a UI thread slow to take
  // the hand-over), the rest waiting in the kernel, and catches up at its last byte.
  int64_t retrasoMs = 0;
  // A worker that hands over while the UI thread is busy waits for it, receiving nothing,
  // and the readout it asked for runs when the UI thread comes back (otherwise it goes on).
  bool esperaEntrega = false;
};

void PrintTo(const CasoPico& c, std::ostream* os) {
  *os << c.nombre;
}

const std::vector<std::pair<int64_t, int64_t>> kNunca;

// A UI thread busy `ocupadaMs` of every 100 ms up to `hastaMs` (painting, on a slow build).
std::vector<std::pair<int64_t, int64_t>> ocupadaCadaCien(int64_t ocupadaMs, int64_t hastaMs) {
  std::vector<std::pair<int64_t, int64_t>> v;
  for (int64_t t = 0; t < hastaMs; t += 100) v.push_back({t + 100 - ocupadaMs, t + 100});
  return v;
}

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
  int64_t enCola = 0;  // of the worker whose progress handler runs
  e.enCola = [&] { return enCola; };
  const size_t n = c.flujos.size();
  std::vector<bool> esperando(n, false);
  size_t actual = 0;  // the worker whose progress handler runs
  // This thread is the UI thread: the hand-over just runs the readout, unless it is busy.
  e.muestraDatos = [&] {
    if (!ocupada) {
      lectura.MuestraDatos();
    } else if (c.esperaEntrega) {
      esperando[actual] = true;
    }
  };
  std::vector<int64_t> recibido(n, 0);
  for (size_t i = 0; i < n; ++i) {
    auto& d = estado.descarga(static_cast<int>(i) + 1);
    d = std::make_unique<Descarga>(e);
    d->buffer = std::make_unique<MemorySink>();
    d->tamfichero = 1'000'000'000;
    d->tinicial = c.flujos[i].peticionMs;
  }
  const int64_t fin = c.cancelaMs >= 0 ? c.cancelaMs : c.duracionMs;
  int64_t aguja = 0;  // the needle's highest reading after the first second
  for (ahora = 0; ahora <= fin; ++ahora) {
    ocupada = std::any_of(c.ocupada.begin(), c.ocupada.end(),
                          [&](const auto& o) { return ahora >= o.first && ahora < o.second; });
    if (ahora >= 1000) aguja = std::max(aguja, estado.vtotal);
    for (size_t i = 0; i < n; ++i) {
      // The UI thread back, a waiting worker's readout comes, and then the worker goes on:
      // the readouts of those further along the queue see it caught up, themselves not.
      if (!ocupada && esperando[i]) {
        esperando[i] = false;
        lectura.MuestraDatos();
      }
      if (esperando[i]) continue;
      actual = i;
      const int64_t llegado = bytesA(c.flujos[i], ahora);
      const bool todo = llegado == bytesA(c.flujos[i], ahora + 1'000'000);
      const int64_t b = todo ? llegado : bytesA(c.flujos[i], ahora - c.retrasoMs);
      if (b == recibido[i]) continue;
      recibido[i] = b;
      enCola = llegado - b;
      estado.descarga(static_cast<int>(i) + 1)->Trabajo(nullptr, 0, b);
    }
    if (!ocupada && ahora % 10 == 0) {
      int32_t muestra = 0;
      lectura.VrScope1NeedData(0, muestra);
    }
  }
  if (c.cancelaMs >= 0) {
    // The press: the workers stop within moments; the message waits for the user.
    lectura.cierraRegistro();
    // The workers are still winding down, but the run is over: the needle says so at once.
    int32_t muestra = -1;
    lectura.VrScope1NeedData(0, muestra);
    EXPECT_EQ(estado.vtotal, 0);
    ahora += c.cierreMs;
  }
  // The run's end: every worker has reported, and the controller calls the readout once.
  for (size_t i = 0; i < n; ++i) estado.descarga(static_cast<int>(i) + 1)->testterminado = true;
  lectura.MuestraDatos();
  // A reading taken inside one worker's hand-over sees the others' counts of the
  // millisecond before: a few KB over a window, as real counters lag by one receive.
  EXPECT_NEAR(estado.vmaxima, c.pico, c.pico * c.tolerancia / 1000);
  EXPECT_NEAR(estado.registro.sostenidaKbps(), c.sostenida, c.sostenida * c.tolerancia / 1000);
  EXPECT_LE(estado.registro.sostenidaKbps(), estado.vmaxima);
  // The needle never says more than the closing message will, and on a run of some
  // seconds gets to what the link typically held.
  EXPECT_LE(aguja, estado.vmaxima * 105 / 100);
  if (c.cancelaMs < 0 && c.duracionMs >= 3000) {
    EXPECT_GE(aguja, c.sostenida * 95 / 100);
  }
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
        // 30 MB at 1 Gbit/s is over in 239 ms: the stretch after the burst reads the line.
        CasoPico{"shorterThanWindow",
                 0,
                 {{0, 262144, {{100000, 1000000}}, 30'000'000}},
                 1000,
                 kNunca,
                 1'000'000,
                 1'000'000},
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
        // Two windows are too few for a median: the stretch that measures the line reads it.
        CasoPico{"twoWindows", 0, {conRafaga(0, 50000, 3200)}, 3200, kNunca, 50000, 50000},
        CasoPico{"zeroLengthFile",
                 1,
                 {{0, 0, {}, 0}, {0, 0, {}, 0}, {0, 0, {}, 0}, {0, 0, {}, 0}, {0, 0, {}, 0}},
                 500,
                 kNunca,
                 0,
                 -1},
        // The UI thread takes no reading for two spans of 2 s: the windows stretch, their
        // rates stay true.
        CasoPico{
            "busyUiThread", 0, {{0, 0, {{8000, 50000}}}}, 8000, {{2000, 4000}, {4100, 6000}}, 50000, 50000},
        // The runs users make, within 3 % of the 50 Mbit/s link. A cancel 1.9 s after the
        // request: the message dismissed at once or four seconds later reads the same.
        CasoPico{"cancelDismissedSoon", 0, {conRafaga(0, 50000, 60000)}, 60000, kNunca, 50000, 50000, 30, 1900, 300},
        CasoPico{"cancelDismissedLate", 0, {conRafaga(0, 50000, 60000)}, 60000, kNunca, 50000, 50000, 30, 1900, 4000},
        CasoPico{"cancelWithFourWindows", 0, {conRafaga(0, 50000, 60000)}, 60000, kNunca, 50000, 50000, 30, 5600, 2500},
        // Full rate for 1.8 s (inside the first window) or 3.5 s (after two), then silence
        // until the 5 s read time-out ends the download.
        CasoPico{"stallInFirstWindow", 0, {conRafaga(0, 50000, 1800)}, 6800, kNunca, 50000, 50000, 30},
        CasoPico{"stallAfterWindows", 0, {conRafaga(0, 50000, 3500)}, 8500, kNunca, 50000, 50000, 30},
        // Five: four finish at 2.5 s, the fifth goes silent then and times out.
        CasoPico{"fourFinishOneStalls",
                 1,
                 {{0, 262144, {{2500, 10000}}, 262144 + 3'123'750}, {0, 262144, {{2500, 10000}}, 262144 + 3'123'750},
                  {0, 262144, {{2500, 10000}}}, {0, 262144, {{2500, 10000}}, 262144 + 3'123'750},
                  {0, 262144, {{2500, 10000}}, 262144 + 3'123'750}},
                 7500, kNunca, 50000, 50000, 30},
        // One of five starts 1 s or 2 s late (a lost SYN on its size request, retransmitted
        // once or twice): the others shared the link meanwhile.
        CasoPico{"lateStarter1s",
                 1,
                 {{0, 262144, {{1000, 12500}, {8000, 10000}}}, {0, 262144, {{1000, 12500}, {8000, 10000}}},
                  {0, 262144, {{1000, 12500}, {8000, 10000}}}, {0, 262144, {{1000, 12500}, {8000, 10000}}},
                  {1000, 262144, {{8000, 10000}}}},
                 8000, kNunca, 50000, 50000, 30},
        CasoPico{"lateStarter2s",
                 1,
                 {{0, 262144, {{2000, 12500}, {8000, 10000}}}, {0, 262144, {{2000, 12500}, {8000, 10000}}},
                  {0, 262144, {{2000, 12500}, {8000, 10000}}}, {0, 262144, {{2000, 12500}, {8000, 10000}}},
                  {2000, 262144, {{8000, 10000}}}},
                 8000, kNunca, 50000, 50000, 30},
        // Five share a gigabit for 1.2 s, then finish one after another every 0.3 s, the
        // others never taking the freed share: the figure is the stretch they all ran.
        // Five share a gigabit for 1.2 s while the machine is too busy for their threads:
        // each reads what came 40 ms late (5 MB waiting in the kernels between them) and
        // catches up at the end. What came is what the line carried, not what was read.
        CasoPico{"fiveReadLate",
                 1,
                 {{0, 262144, {{100000, 200000}}, 30'000'000}, {0, 262144, {{100000, 200000}}, 30'000'000},
                  {0, 262144, {{100000, 200000}}, 30'000'000}, {0, 262144, {{100000, 200000}}, 30'000'000},
                  {0, 262144, {{100000, 200000}}, 30'000'000}},
                 2000, kNunca, 1'000'000, 1'000'000, 30, -1, 0, 40},
        CasoPico{"readsLate", 0, {conRafaga(0, 50000, 6000)}, 6000, kNunca, 50000, 50000, 30, -1, 0, 200},
        // The same gigabit, while the UI thread is busy 70 ms of every 100: each worker that
        // hands over meanwhile waits for it, and the readout it asked for comes when the
        // others have gone on. Its count is then old, the others' new.
        CasoPico{"handOverWaitsForUi",
                 1,
                 {{0, 262144, {{100000, 200000}}, 30'000'000}, {0, 262144, {{100000, 200000}}, 30'000'000},
                  {0, 262144, {{100000, 200000}}, 30'000'000}, {0, 262144, {{100000, 200000}}, 30'000'000},
                  {0, 262144, {{100000, 200000}}, 30'000'000}},
                 2000, ocupadaCadaCien(70, 2000), 1'000'000, 1'000'000, 30, -1, 0, 0, true},
        CasoPico{"fiveStaggeredEnds",
                 1,
                 {{0, 0, {{100000, 200000}}, 30'000'000}, {0, 0, {{100000, 200000}}, 37'500'000},
                  {0, 0, {{100000, 200000}}, 45'000'000}, {0, 0, {{100000, 200000}}, 52'500'000},
                  {0, 0, {{100000, 200000}}, 60'000'000}},
                 2500, kNunca, 1'000'000, 1'000'000, 30},
        // A server 100 ms away: slow start doubles the rate every round trip.
        CasoPico{"longRoundTrip",
                 0,
                 {{0, 0, {{100, 1000}, {200, 2000}, {300, 4000}, {400, 8000}, {500, 16000}, {600, 32000}, {8000, 50000}}}},
                 8000, kNunca, 50000, 50000, 30}),
    [](const auto& p) { return std::string(p.param.nombre); });

TEST(RegistroTasa, VentanasSeguidasTrasElCalentamiento) {
  // Readings at uneven times: the warm-up counts from the first reading with bytes (not the
  // request), each window ends at the first reading 1000 ms after its start and the next
  // begins there.
  RegistroTasa r;
  const std::vector<std::pair<int64_t, int64_t>> lecturas{{0, 0},        {300, 1000},   {900, 5000},
                                                          {1299, 6000},  {1300, 7000},  {2299, 16000},
                                                          {2450, 17000}, {3450, 27000}, {3900, 31000}};
  for (const auto& [t, bytes] : lecturas) r.anota({t, bytes, 0, t});
  EXPECT_EQ(r.intervalos(), (std::vector<IntervaloTasa>{{1300, 2450, 10000}, {2450, 3450, 10000}}));
  EXPECT_EQ(r.intervalos()[0].kbps(), 69);  // over its real 1150 ms
  // Two windows are too few for their median: the longest stretch within 3 % of the best one
  // of 900 ms or more (2450 to 3450 ms, 80 kbit/s): 1299 to 3450 ms, 21000 bytes in 2151 ms.
  EXPECT_EQ(r.picoKbps(), 78);
  // A reading with fewer bytes belongs to no run of this record (the slots were emptied).
  r.anota({5000, 0, 0, 0});
  EXPECT_EQ(r.picoKbps(), 78);
  EXPECT_EQ(r.intervalos().size(), 2u);
}

TEST(RegistroTasa, TransferenciaDentroDeUnMilisegundo) {
  RegistroTasa r;
  r.anota({7, 1000, 5, 5});  // requested and received within the clock's tick
  EXPECT_EQ(r.picoKbps(), 8000);
  EXPECT_TRUE(r.intervalos().empty());
}

namespace {

// Windows of one second whose rates wander about `media` by a share `sigma` (Gaussian),
// as Wi-Fi and shared links do.
std::vector<IntervaloTasa> ventanasErrantes(int n, double sigma, unsigned semilla, int64_t media = 100000) {
  std::mt19937 azar(semilla);
  std::normal_distribution<double> ruido(1.0, sigma);
  std::vector<IntervaloTasa> v;
  for (int k = 0; k < n; ++k) {
    const double f = std::max(0.05, ruido(azar));
    v.push_back({1000 + 1000 * k, 2000 + 1000 * k, static_cast<int64_t>(static_cast<double>(media) * f * 1000 / 8)});
  }
  return v;
}

}  // namespace

TEST(RegistroTasa, ElPicoNoCreceConLaDuracion) {
  // On a wandering link the peak of a long run (or of five downloads, which have more
  // windows) must read as that of a short one: a highest-of-many would grow with n.
  for (const double sigma : {0.05, 0.10, 0.20}) {
    double media[4] = {};
    const int ns[] = {6, 24, 30, 120};
    for (int k = 0; k < 4; ++k) {
      for (unsigned semilla = 1; semilla <= 40; ++semilla)
        media[k] += static_cast<double>(cifrasDeVentanas(ventanasErrantes(ns[k], sigma, semilla)).picoKbps) / 100000 / 40;
      EXPECT_LT(media[k], 1.03) << "sigma " << sigma << ", " << ns[k] << " windows";
      EXPECT_GT(media[k], 0.97) << "sigma " << sigma << ", " << ns[k] << " windows";
    }
    EXPECT_LT(media[3] - media[0], 0.02) << "sigma " << sigma << ": the peak grows with the windows";
  }
}

TEST(RegistroTasa, SostenidaNuncaSobreElPicoYUnImpulsoSeVe) {
  for (unsigned semilla = 1; semilla <= 200; ++semilla)
    for (const int n : {3, 4, 5, 9}) {
      const auto c = cifrasDeVentanas(ventanasErrantes(n, 0.15, semilla));
      ASSERT_LE(c.sostenidaKbps, c.picoKbps) << n << " windows, seed " << semilla;
    }
  // A provider's boost: twice the rate for the first 8 s of a 60 s run. The peak is the
  // boost, the sustained rate the line.
  auto v = ventanasErrantes(60, 0.03, 7);
  for (int k = 0; k < 8; ++k) v[k].bytes *= 2;
  const auto c = cifrasDeVentanas(v);
  EXPECT_TRUE(c.impulso);
  EXPECT_NEAR(c.picoKbps, 200000, 8000);
  EXPECT_NEAR(c.sostenidaKbps, 100000, 3000);
  // The same run without it has no boost to show, and a steady link gets high confidence.
  const auto llano = cifrasDeVentanas(ventanasErrantes(60, 0.03, 7));
  EXPECT_FALSE(llano.impulso);
  EXPECT_EQ(llano.confianza, Confianza::Alta);
  EXPECT_EQ(cifrasDeVentanas(ventanasErrantes(4, 0.30, 7)).confianza, Confianza::Baja);
}

struct CasoCorto {
  const char* nombre;
  int64_t rttMs;
  int64_t lineaKbps;
  int64_t bytes;
  bool corta;  // what the run should say of itself
};

void PrintTo(const CasoCorto& c, std::ostream* os) {
  *os << c.nombre;
}

class Corto : public testing::TestWithParam<CasoCorto> {};

TEST_P(Corto, LaCifraEsLaDeLaLineaOSeDiceQueEsUnMinimo) {
  // One download through slow start: ten segments in the first round trip, twice as many
  // each round trip after, up to the line. The figure is the line's within a few per cent,
  // or the run says it was too short, and it is never above what was delivered.
  const auto& c = GetParam();
  Flujo f{c.rttMs, 0, {}, c.bytes};
  int64_t kbps = 14600 * 8 / c.rttMs, t = c.rttMs;
  while (kbps < c.lineaKbps) {
    f.tramos.push_back({t + c.rttMs, kbps});
    t += c.rttMs;
    kbps *= 2;
  }
  f.tramos.push_back({INT64_MAX / 2, c.lineaKbps});
  RegistroTasa r;
  int64_t ultimo = 0, fin = 0;
  for (int64_t ahora = 0; ahora < 200000; ahora += 10) {
    const int64_t b = bytesA(f, ahora);
    if (b != ultimo) fin = ahora;
    ultimo = b;
    r.anota({ahora, b, 0, fin});
    if (b >= c.bytes) break;
  }
  const CifrasTasa cifras = r.cifras();
  EXPECT_LE(cifras.picoKbps, c.lineaKbps * 103 / 100);
  EXPECT_EQ(cifras.corta, c.corta) << cifras.picoKbps << " of " << c.lineaKbps;
  if (!cifras.corta) {
    EXPECT_GE(cifras.picoKbps, c.lineaKbps * 95 / 100);
  } else {
    EXPECT_GE(cifras.picoKbps, c.lineaKbps * 50 / 100) << "a minimum, yet the best the run can say";
  }
}

INSTANTIATE_TEST_SUITE_P(Casos, Corto,
                         testing::Values(CasoCorto{"gigabit40ms30MB", 40, 1000000, 30'000'000, true},
                                         CasoCorto{"gigabit40ms100MB", 40, 1000000, 100'000'000, true},
                                         CasoCorto{"gigabit10ms100MB", 10, 1000000, 100'000'000, true},
                                         CasoCorto{"fibre600_40ms30MB", 40, 600000, 30'000'000, true},
                                         CasoCorto{"fibre300_20ms100MB", 20, 300000, 100'000'000, false},
                                         CasoCorto{"adsl20_40ms30MB", 40, 20000, 30'000'000, false}),
                         [](const auto& p) { return std::string(p.param.nombre); });

TEST(RegistroTasa, LasPausasEntreFicherosNoSonDelEnlace) {
  // The extended test: every file is 800 ms at the line's 50 Mbit/s, then 200 ms pass before
  // the next one's first byte (its request's round trip, the server's time to answer). That
  // idle time is the run's own doing, not the line's, in one mode as in the other.
  for (const int n : {1, 5}) {
    EstadoTest estado;
    BucleUi bucle;
    VistaGrabadora vista(bucle);
    vista.modo = n == 5 ? 1 : 0;
    int64_t ahora = 0;
    LecturaEnVivo lectura(estado, vista, [&] { return ahora; });
    for (int i = 1; i <= n; ++i) estado.descarga(i) = std::make_unique<Descarga>(Descarga::Entorno{});
    int64_t bytes = 0, pausas = 0;
    for (ahora = 0; ahora <= 12000; ahora += 5) {
      const bool enPausa = ahora % 1000 >= 800;
      if (!enPausa) bytes += 50000 * 5 / 8 / n;
      for (int i = 1; i <= n; ++i) {
        Descarga& d = *estado.descarga(i);
        if (enPausa && d.pausadesde < 0) d.pausadesde = ahora;
        if (!enPausa && d.pausadesde >= 0) {
          d.pausams = d.pausams + (ahora - d.pausadesde);
          d.pausadesde = -1;
        }
        if (!enPausa) {
          d.tfinal = ahora;
          d.bytesrecibidos = bytes;
        }
      }
      pausas = estado.descarga(1)->pausams;
      int32_t v = 0;
      lectura.VrScope1NeedData(0, v);
    }
    ASSERT_GT(pausas, 2000);
    for (int i = 1; i <= n; ++i) estado.descarga(i)->testterminado = true;
    lectura.MuestraDatos();
    EXPECT_NEAR(estado.vmaxima, 50000, 50000 * 2 / 100) << n << " downloads";
    EXPECT_NEAR(estado.registro.sostenidaKbps(), 50000, 50000 * 2 / 100) << n << " downloads";
  }
}

TEST(RegistroTasa, UnaLecturaTardiaNoAcortaElTramo) {
  // A short run at 1 Gbit/s read by a busy UI thread: each reading comes up to 30 ms after
  // the receive it shows. A stretch of a few hundred ms timed by the readings would take
  // that lag for transfer time, and the best of them read far above the line.
  std::mt19937 azar(3);
  std::uniform_int_distribution<int64_t> retraso(0, 30);
  RegistroTasa r;
  for (int64_t t = 1; t <= 400; t += 5) {
    const int64_t bytes = 1'000'000 * t / 8;  // kbit/s × ms / 8
    r.anota({t + retraso(azar), bytes, 0, t});
  }
  EXPECT_NEAR(r.picoKbps(), 1'000'000, 1'000'000 * 3 / 100);
}
