// The processor: per-core use and the program's own threads' share from a fake procfs,
// and the CPU verdict in the summary when one core was held by the program.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <sstream>
#include <thread>

#include "enlace_local.h"
#include "lector_kernel.h"
#include "raiz_falsa.h"
#include "resultado_run.h"
#include "uso_cpu.h"

namespace {

// One /proc/stat core line: user nice system idle iowait irq softirq steal guest guest_nice.
std::string nucleo(int n, int64_t ocupado, int64_t libre) {
  return "cpu" + std::to_string(n) + " " + std::to_string(ocupado) + " 0 0 " + std::to_string(libre) +
         " 0 0 0 0 0 0\n";
}

// A thread's stat line with `ticks` of user time and none of system time; the name holds a
// space and a parenthesis, as a thread's name may.
std::string hilo(int id, int64_t ticks) {
  return std::to_string(id) + " (zarvel (hilo) 1) R 1 1 1 0 -1 4194304 0 0 0 0 " + std::to_string(ticks) +
         " 0 0 0 20 0 1 0 1 0 0\n";
}

// A procfs whose counters move every 10 ms, each step as `paso` says: a core's busy and
// idle ticks, a thread's ticks (a step is 100 ticks on each core). Its files change one
// after another, so a reading can take the cores at one step and a thread at the next: a
// step must be long beside a reading, and a sample span long beside a step, or one step
// more or less in a span reads as a thread at 80 % of a core (seen under ThreadSanitizer
// on a busy machine with 2 ms steps and 20 ms spans).
class ProcQueAvanza {
 public:
  struct Paso {
    int64_t ocupado0, ocupado1;  // of 100 ticks, per core
    int64_t hilo1, hilo2;        // ticks of the program's two threads
  };
  explicit ProcQueAvanza(Paso paso) : paso_(paso) {
    escribe(0);
    hilo_ = std::thread([this] {
      for (int64_t n = 1; !parar_; ++n) {
        escribe(n);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
  }
  ~ProcQueAvanza() {
    parar_ = true;
    hilo_.join();
  }
  const RaizFalsa& raiz() const { return raiz_; }

 private:
  void escribe(int64_t n) {
    const int64_t base = 1000;
    raiz_.escribe("stat", "cpu  0 0 0 0 0 0 0 0 0 0\n" +
                              nucleo(0, base + n * paso_.ocupado0, base + n * (100 - paso_.ocupado0)) +
                              nucleo(1, base + n * paso_.ocupado1, base + n * (100 - paso_.ocupado1)) +
                              "intr 0\nctxt 0\n");
    raiz_.escribe("self/task/101/stat", hilo(101, base + n * paso_.hilo1));
    raiz_.escribe("self/task/102/stat", hilo(102, base + n * paso_.hilo2));
  }

  RaizFalsa raiz_;
  Paso paso_;
  std::atomic<bool> parar_{false};
  std::thread hilo_;
};

std::string limiteDe(const LecturaEnlace& e, int64_t kbps) {
  ResultadoRun r;
  r.maximaKbps = kbps;
  r.enlace = e;
  const std::string s = resumenRun(r);
  const std::string clave = "\nLímite probable: ";
  const size_t p = s.find(clave);
  return p == std::string::npos ? "" : s.substr(p + clave.size(), s.find('\n', p + 1) - p - clave.size());
}

}  // namespace

TEST(UsoCpu, VeredictoDelProcesador) {
  struct Caso {
    const char* nombre;
    ProcQueAvanza::Paso paso;
    const char* speed;  // the wired card's, in the same run
    int64_t kbps;
    const char* limite;
  };
  const Caso casos[] = {
      {"one core held by the program's thread",
       {100, 10, 100, 5},
       "1000",
       300000,
       "CPU (un núcleo al 100 %)"},
      {"one core held, by another program", {100, 10, 5, 5}, "1000", 300000, ""},
      {"both cores at 60 %", {60, 60, 60, 5}, "1000", 300000, ""},
      {"a core at 90 %, mostly the program", {90, 10, 90, 5}, "1000", 300000, ""},
      // The card at its ceiling is the stronger evidence: its line rate caps the run first.
      {"held core and a card at its line", {100, 10, 100, 5}, "100", 94000, "tarjeta de red a 100 Mbit/s"},
  };
  for (const auto& c : casos) {
    ProcQueAvanza proc(c.paso);
    RaizFalsa sys;
    sys.escribe("class/net/eth0/type", "1\n");
    sys.carpeta("class/net/eth0/device");
    sys.escribe("class/net/eth0/speed", std::string(c.speed) + "\n");
    EnlaceLocal::Fuentes f;
    f.raizSys = sys.ruta();
    f.raizProc = proc.raiz().ruta();
    f.interfaz = [](const std::string&, int) { return "eth0"; };
    f.periodoMs = 100;
    EnlaceLocal enlace(f);
    enlace.empieza("127.0.0.1", 80);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    const LecturaEnlace e = enlace.termina();
    EXPECT_EQ(limiteDe(e, c.kbps), c.limite)
        << c.nombre << ": core " << e.nucleoMax << " %, thread " << e.hiloMax << " %";
  }
}

// Two readings: what counts and what is left out.
TEST(UsoCpu, EntreDosLecturas) {
  RaizFalsa a, b;
  a.escribe("stat", "cpu  1 1 1 1\n" + nucleo(0, 100, 100) + nucleo(1, 100, 100));
  a.escribe("self/task/7/stat", hilo(7, 50));
  a.escribe("self/task/8/stat", hilo(8, 50));
  a.escribe("self/task/9/stat", "9 (roto\n");
  // 200 ticks a core: core 0 busy 150 of them, core 1 50; thread 7 took 150, thread 8 none,
  // thread 10 is new (its ticks since it began are not known).
  b.escribe("stat", "cpu  1 1 1 1\n" + nucleo(0, 250, 150) + nucleo(1, 150, 250));
  b.escribe("self/task/7/stat", hilo(7, 200));
  b.escribe("self/task/8/stat", hilo(8, 50));
  b.escribe("self/task/10/stat", hilo(10, 100000));
  const TiemposCpu antes = leeTiemposCpu(LectorKernel(a.ruta()));
  const TiemposCpu despues = leeTiemposCpu(LectorKernel(b.ruta()));
  EXPECT_EQ(antes.nucleos.size(), 2u);
  EXPECT_EQ(antes.hilos.size(), 2u);  // the unparseable one left out
  const UsoCpu u = usoEntre(antes, despues);
  EXPECT_DOUBLE_EQ(u.nucleoMax, 75);
  EXPECT_DOUBLE_EQ(u.hiloMax, 75);

  // A core brought off line in between: nothing can be said.
  RaizFalsa c;
  c.escribe("stat", nucleo(0, 300, 300));
  EXPECT_LT(usoEntre(antes, leeTiemposCpu(LectorKernel(c.ruta()))).nucleoMax, 0);
  // No time passed: nothing either.
  EXPECT_LT(usoEntre(antes, antes).nucleoMax, 0);
  // No procfs at all.
  const TiemposCpu nada = leeTiemposCpu(LectorKernel("/no/existe"));
  EXPECT_TRUE(nada.nucleos.empty());
  EXPECT_LT(usoEntre(nada, nada).hiloMax, 0);
}

// The real /proc: what one sample costs (a figure for the design note, not a check).
TEST(UsoCpu, MuestraDeEsteProceso) {
  const LectorKernel proc("/proc");
  const auto t0 = std::chrono::steady_clock::now();
  constexpr int kVeces = 200;
  TiemposCpu t;
  for (int i = 0; i < kVeces; ++i) t = leeTiemposCpu(proc);
  const auto us =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
  std::cout << "one procfs sample: " << us / kVeces << " us (" << t.nucleos.size() << " cores, "
            << t.hilos.size() << " threads)\n";
  EXPECT_FALSE(t.nucleos.empty());
  EXPECT_FALSE(t.hilos.empty());
}
