// The latency probe: handshakes to the server's address on a thread of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "escuchas.h"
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

}  // namespace

TEST(SondaLatencia, CadaMuestraEsUnHandshakeConElServidor) {
  Escucha servidor;
  ASSERT_TRUE(servidor.abierta());
  std::atomic<int64_t> reloj{0};
  SondaLatencia sonda("127.0.0.1", servidor.puerto(), 20, 3000, [&] { return reloj.load(); });
  sonda.Start();
  ASSERT_TRUE(esperaMuestras(sonda, 3));
  reloj = 1000;  // the run's warm-up is over
  const size_t antes = sonda.muestras().size();
  ASSERT_TRUE(esperaMuestras(sonda, antes + 3));
  sonda.Para();

  const auto muestras = sonda.muestras();
  EXPECT_GE(servidor.conexiones(), static_cast<int>(muestras.size())) << "each sample is a connection";
  std::vector<double> tarde;
  for (const auto& m : muestras) {
    EXPECT_GT(m.rttMs, 0);
    EXPECT_LT(m.rttMs, 1000) << "a loopback handshake";
    if (m.t >= 1000) tarde.push_back(m.rttMs);
  }
  // The median of the samples from a moment on, and none from a moment not reached.
  std::sort(tarde.begin(), tarde.end());
  const size_t k = tarde.size() / 2;
  EXPECT_DOUBLE_EQ(sonda.medianaDesde(1000), tarde.size() % 2 ? tarde[k] : (tarde[k - 1] + tarde[k]) / 2);
  EXPECT_EQ(sonda.medianaDesde(1001), -1);
}

TEST(SondaLatencia, UnSynSinRespuestaNoEsMuestraNiRetrasaLasSiguientes) {
  // The server's queue is full: the kernel drops every SYN, and each probe would wait its
  // whole 30 s for the handshake. The next probes still start on time (a probe that waited
  // for the one before would take fewer samples just while the queue is deep), and
  // stopping does not wait for any of them.
  EscuchaLlena llena;
  SondaLatencia sonda("127.0.0.1", llena.puerto(), 20, 30000);
  sonda.Start();
  ASSERT_TRUE(llena.esperaIntento());
  const auto enEspera = [&] {
    int n = 0;
    for (const auto& s : socketsTcp())
      n += s.puertoRemoto == llena.puerto() && s.estado == SocketTcp::SynEnviado;
    return n;
  };
  // One reading of the kernel's table is one count: a read of /proc/net/tcp while sockets
  // come and go may miss one, so a count once reached is kept, not read again.
  int alcanzados = 0;
  for (int i = 0; i < 1000 && (alcanzados = enEspera()) < 3; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_GE(alcanzados, 3) << "probes waited for the one before";
  const auto t0 = std::chrono::steady_clock::now();
  sonda.Para();
  EXPECT_LT(segundos(t0), 5.0);
  EXPECT_TRUE(sonda.muestras().empty());
  EXPECT_EQ(enEspera(), 0) << "the probes in flight are closed";
}
