// A test server that sends at one exact rate, for the end-to-end world: the reference
// against which the program's figures are checked. It answers HEAD with the file's length
// and GET with that many bytes of body, keeping the connection open, and paces the bodies
// of all its connections together on one schedule: each slice of body leaves only when the
// rate allows it, so that every connection shares the one rate and their sum is exactly
// it. A slice that left late is made up for within 20 ms; a body starts on the clock, with
// no credit from the time before it, so there is never a burst. With a stall time, a body
// that has been sent for that long stops there and its connection is held open, silent,
// until the client gives up: a server that stalls mid-file. With a spread, the rate wanders
// like a radio link's: every 250 ms it is the given rate times a log-normal factor of mean
// 1 (the spread is the standard deviation of its logarithm), the same sequence of factors
// on every start. With a diary file, every slice is written down as it leaves (monotonic
// clock in ns, bytes), so that what was sent is known exactly however the rate wandered.
// Runs until killed.
//
//   servidor_ritmo <address> <port> <bits-per-second> <size-in-bytes>
//                  [stall-after-ms (0: none)] [spread] [diary-file]

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "servidor_simple.h"

namespace {

using Reloj = std::chrono::steady_clock;

// The shared schedule: when the next slice of body, of any connection, may leave.
class Ritmo {
 public:
  static constexpr std::chrono::milliseconds kHolgura{20};
  static constexpr std::chrono::milliseconds kPaso{250};

  Ritmo(double bitsPorSegundo, double dispersion, std::FILE* diario)
      : bytesPorSegundo_(bitsPorSegundo / 8), dispersion_(dispersion), diario_(diario) {}

  // A body begins: whatever the schedule fell behind while no body was being sent is not
  // credit (else the first slices would leave at once, a burst).
  void empieza() {
    std::lock_guard l(mutex_);
    siguiente_ = std::max(siguiente_, Reloj::now());
  }

  // Waits until `n` bytes may be sent, and books them.
  void espera(size_t n) {
    Reloj::time_point cuando;
    {
      std::lock_guard l(mutex_);
      // A sleep that woke late, or a send that took a while, is made up for at once; a
      // longer pause (no connection sending, or a client that stopped reading) is idle
      // time, which earns nothing.
      cuando = std::max(siguiente_, Reloj::now() - kHolgura);
      const double tasa = bytesPorSegundo_ * factor(cuando);
      siguiente_ = cuando + std::chrono::duration_cast<Reloj::duration>(
                                std::chrono::duration<double>(static_cast<double>(n) / tasa));
      if (diario_) {
        std::fprintf(
            diario_, "%lld %zu\n",
            static_cast<long long>(
                std::chrono::duration_cast<std::chrono::nanoseconds>(cuando.time_since_epoch()).count()),
            n);
        // A reader may look at any moment between runs: whole lines, at most one step old.
        if (cuando - volcado_ >= kPaso) {
          std::fflush(diario_);
          volcado_ = cuando;
        }
      }
    }
    std::this_thread::sleep_until(cuando);
  }

  // A body ended: its last slices are written down for whoever reads the diary now.
  void vuelca() {
    std::lock_guard l(mutex_);
    if (diario_) std::fflush(diario_);
  }

 private:
  // exp(σZ − σ²/2) for the step `t` falls in, Z a standard normal drawn from the step's
  // number alone: the same wandering on every start, any number of connections.
  double factor(Reloj::time_point t) const {
    if (dispersion_ <= 0) return 1;
    const auto paso = static_cast<uint64_t>((t - origen_) / kPaso);
    const double u1 = uniforme(2 * paso + 1), u2 = uniforme(2 * paso + 2);
    const double z = std::sqrt(-2 * std::log(u1)) * std::cos(2 * M_PI * u2);
    return std::exp(dispersion_ * z - dispersion_ * dispersion_ / 2);
  }
  // splitmix64: a uniform in (0, 1) from a counter.
  static double uniforme(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return (static_cast<double>(x >> 11) + 0.5) / 9007199254740992.0;
  }

  const double bytesPorSegundo_;
  const double dispersion_;
  std::FILE* const diario_;
  const Reloj::time_point origen_ = Reloj::now();
  std::mutex mutex_;
  Reloj::time_point siguiente_{};
  Reloj::time_point volcado_{};
};

void atender(int fd, Ritmo& ritmo, long long tam, size_t trozo, long long atascoMs) {
  const std::string cabecera = cabeceraRespuesta(tam);
  const std::vector<char> cuerpo(trozo, 'z');
  std::string resto;
  for (;;) {
    const std::string linea = leerCabecera(fd, resto);
    if (linea.empty()) break;
    if (!enviarTodo(fd, cabecera.data(), cabecera.size())) break;
    if (linea.rfind("HEAD ", 0) == 0) continue;
    bool vivo = true;
    ritmo.empieza();
    const auto inicio = Reloj::now();
    for (long long quedan = tam; vivo && quedan > 0;) {
      if (atascoMs > 0 && Reloj::now() - inicio >= std::chrono::milliseconds(atascoMs)) {
        // Silent until the client closes: read and drop whatever comes.
        ritmo.vuelca();
        char b[4096];
        while (recv(fd, b, sizeof b, 0) > 0) {
        }
        vivo = false;
        break;
      }
      const size_t n = static_cast<size_t>(std::min<long long>(quedan, static_cast<long long>(trozo)));
      ritmo.espera(n);
      vivo = enviarTodo(fd, cuerpo.data(), n);
      quedan -= static_cast<long long>(n);
    }
    ritmo.vuelca();
    if (!vivo) break;
  }
  close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || argc > 8) {
    std::fprintf(
        stderr,
        "usage: %s <address> <port> <bits-per-second> <size> [stall-after-ms] [spread] [diary-file]\n",
        argv[0]);
    return 2;
  }
  const double bits = std::atof(argv[3]);
  const long long tam = std::atoll(argv[4]);
  const long long atascoMs = argc > 5 ? std::atoll(argv[5]) : 0;
  const double dispersion = argc > 6 ? std::atof(argv[6]) : 0;
  if (bits <= 0 || tam < 0 || atascoMs < 0 || dispersion < 0 || dispersion > 1) {
    std::fprintf(stderr, "servidor_ritmo: bad rate, size, stall or spread\n");
    return 2;
  }
  std::FILE* diario = nullptr;
  if (argc > 7 && !(diario = std::fopen(argv[7], "a"))) {
    std::perror(argv[7]);
    return 2;
  }
  // Slices of about 2 ms at the rate: fine enough to be smooth, coarse enough that the
  // sleeps between them are not all overhead.
  const size_t trozo = static_cast<size_t>(std::clamp(bits / 8 / 500, 1448.0, 262144.0));
  Ritmo ritmo(bits, dispersion, diario);

  return sirve("servidor_ritmo", argv[1], argv[2],
               [&ritmo, tam, trozo, atascoMs](int c) { atender(c, ritmo, tam, trozo, atascoMs); });
}
