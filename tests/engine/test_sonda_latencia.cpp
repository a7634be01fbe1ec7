// The latency probe: handshakes to the server's address on a thread of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "escuchas.h"
#include "marcas_run.h"
#include "segundos.h"
#include "sockets_tcp.h"
#include "sonda_latencia.h"

namespace {

using namespace std::chrono_literals;

// Waits (10 s at most) until the probe holds at least `n` samples.
bool esperaMuestras(const SondaLatencia& s, size_t n) {
  for (int i = 0; i < 1000 && s.muestras().size() < n; ++i) std::this_thread::sleep_for(10ms);
  return s.muestras().size() >= n;
}

// Connects waiting for the answer to their SYN, to `puerto`, in one reading of the table.
int enEspera(int puerto) {
  int n = 0;
  for (const auto& s : socketsTcp()) n += s.puertoRemoto == puerto && s.estado == SocketTcp::SynEnviado;
  return n;
}

}  // namespace

TEST(SondaLatencia, AntesDelPrimerByteUnasPocasSondasSeguidasLuegoSuRitmo) {
  // At rest the probe takes a handful of handshakes at once, so that the figure at rest is a
  // median too; then its own period (here far longer than the test) rules.
  Escucha servidor;
  ASSERT_TRUE(servidor.abierta());
  MarcasRun marcas;
  std::atomic<int64_t> reloj{0};
  SondaLatencia sonda("127.0.0.1", servidor.puerto(), 60000, 3000, [&] { return reloj.load(); }, &marcas);
  sonda.Start();
  ASSERT_TRUE(esperaMuestras(sonda, SondaLatencia::kSondasReposo)) << "quick probes at rest";
  std::this_thread::sleep_for(300ms);  // another quick one would have come 25 ms after
  sonda.Para();
  const auto muestras = sonda.muestras();
  // The quick ones, then the first of the period.
  EXPECT_EQ(muestras.size(), static_cast<size_t>(SondaLatencia::kSondasReposo) + 1);
  EXPECT_GE(servidor.conexiones(), static_cast<int>(muestras.size())) << "each sample is a connection";
  for (const auto& m : muestras) {
    EXPECT_GT(m.rttMs, 0);
    EXPECT_LT(m.rttMs, 1000) << "a loopback handshake";
    EXPECT_LE(m.t, m.fin);
  }

  // Once the run has its first byte, only the period: no burst of probes on a loaded link.
  MarcasRun conBytes;
  conBytes.anotaPrimerByte(0);
  SondaLatencia cargada("127.0.0.1", servidor.puerto(), 60000, 3000, {}, &conBytes);
  cargada.Start();
  ASSERT_TRUE(esperaMuestras(cargada, 1));
  std::this_thread::sleep_for(300ms);
  cargada.Para();
  EXPECT_EQ(cargada.muestras().size(), 1u);
}

TEST(SondaLatencia, UnSynSinRespuestaNoEsMuestraNiRetrasaLasSiguientes) {
  // The server's queue is full: the kernel drops every SYN. The next probes still start on
  // time (a probe that waited for the one before would take fewer samples just while the
  // queue is deep), each is given up at its limit (here 300 ms, before the kernel's first
  // retransmission at 1 s), and stopping wakes the thread at once.
  EscuchaLlena llena;
  SondaLatencia sonda("127.0.0.1", llena.puerto(), 20, 300);
  sonda.Start();
  ASSERT_TRUE(llena.esperaIntento());
  // A reading of the table while sockets come and go may miss one: a count once reached is
  // kept, not read again.
  int alcanzados = 0;
  for (int i = 0; i < 1000 && (alcanzados = enEspera(llena.puerto())) < 3; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_GE(alcanzados, 3) << "probes waited for the one before";
  std::this_thread::sleep_for(1200ms);
  // 300 ms of probes every 20 ms are some 15 in flight; without the limit, 75 by now.
  EXPECT_LE(enEspera(llena.puerto()), 30) << "probes past their limit are given up";
  const auto t0 = std::chrono::steady_clock::now();
  sonda.Para();
  EXPECT_LT(segundos(t0), 0.5) << "stopping waits for nothing";
  EXPECT_TRUE(sonda.muestras().empty());
  EXPECT_EQ(enEspera(llena.puerto()), 0) << "the probes in flight are closed";
}

TEST(SondaLatencia, UnHandshakeConSynReenviadoNoEsUnaIda) {
  // The first SYN is dropped and the kernel sends it again after a second; that one gets
  // through. The handshake then took a second, which is a loss and not a round trip.
  EscuchaLlena llena;
  SondaLatencia sonda("127.0.0.1", llena.puerto(), 60000, 3000);
  sonda.Start();
  ASSERT_TRUE(llena.esperaIntento());
  llena.vacia();
  // The probe closes its socket once it has seen the handshake complete.
  ASSERT_TRUE(llena.esperaConexionCerrada(5s)) << "the retransmitted SYN gets through";
  sonda.Para();
  EXPECT_TRUE(sonda.muestras().empty()) << sonda.muestras().front().rttMs << " ms kept";
}
