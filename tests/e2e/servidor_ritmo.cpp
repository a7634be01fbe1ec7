// A test server that sends at one exact rate, for the end-to-end world: the reference
// against which the program's figures are checked. It answers HEAD with the file's length
// and GET with that many bytes of body, keeping the connection open, and paces the bodies
// of all its connections together on one schedule: each slice of body leaves only when the
// rate allows it, so that every connection shares the one rate and their sum is exactly
// it. A slice that left late is made up for within 20 ms; a body starts on the clock, with
// no credit from the time before it, so there is never a burst. With a stall time, a body
// that has been sent for that long stops there and its connection is held open, silent,
// until the client gives up: a server that stalls mid-file. Runs until killed.
//
//   servidor_ritmo <address> <port> <bits-per-second> <size-in-bytes> [stall-after-ms]

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

  explicit Ritmo(double bitsPorSegundo) : bytesPorSegundo_(bitsPorSegundo / 8) {}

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
      siguiente_ = cuando + std::chrono::duration_cast<Reloj::duration>(
                                std::chrono::duration<double>(static_cast<double>(n) / bytesPorSegundo_));
    }
    std::this_thread::sleep_until(cuando);
  }

 private:
  const double bytesPorSegundo_;
  std::mutex mutex_;
  Reloj::time_point siguiente_{};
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
    if (!vivo) break;
  }
  close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::fprintf(stderr, "usage: %s <address> <port> <bits-per-second> <size> [stall-after-ms]\n", argv[0]);
    return 2;
  }
  const double bits = std::atof(argv[3]);
  const long long tam = std::atoll(argv[4]);
  const long long atascoMs = argc == 6 ? std::atoll(argv[5]) : 0;
  if (bits <= 0 || tam < 0) {
    std::fprintf(stderr, "servidor_ritmo: bad rate or size\n");
    return 2;
  }
  // Slices of about 2 ms at the rate: fine enough to be smooth, coarse enough that the
  // sleeps between them are not all overhead.
  const size_t trozo = static_cast<size_t>(std::clamp(bits / 8 / 500, 1448.0, 262144.0));
  Ritmo ritmo(bits);

  return sirve("servidor_ritmo", argv[1], argv[2],
               [&ritmo, tam, trozo, atascoMs](int c) { atender(c, ritmo, tam, trozo, atascoMs); });
}
