// A test server that stalls, for the end-to-end world. It listens on one address and port
// and, depending on the mode, either answers HEAD requests and then stalls every GET after
// a first slice of its body ("cuerpo": the pre-flight and the size request pass, the
// download hangs), or accepts connections and never says a word ("total"). A stalled
// connection is held open until the client gives up, so the client's own read time-out is
// what ends it. Runs until killed.
//
//   servidor_atascado <address> <port> <cuerpo|total> <announced-size-in-bytes>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "servidor_simple.h"

namespace {

// Bytes of the body sent before the stall: enough for the client to see the transfer
// start (and count a few receives), far less than the announced size.
constexpr size_t kPrimerTrozo = 256 * 1024;

// Holds the connection without answering until the peer closes it (reads and drops
// whatever arrives, so a pipelined request cannot fill the buffer and wake anyone).
void esperarCierre(int fd) {
  char basura[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, -1) < 0) return;
    if (recv(fd, basura, sizeof basura, 0) <= 0) return;
  }
}

void atender(int fd, bool soloCuerpo, long long tam) {
  if (!soloCuerpo) {
    esperarCierre(fd);
    close(fd);
    return;
  }
  const std::string cabecera = cabeceraRespuesta(tam);
  std::string resto;
  for (;;) {
    const std::string linea = leerCabecera(fd, resto);
    if (linea.empty()) break;
    if (!enviarTodo(fd, cabecera.data(), cabecera.size())) break;
    if (linea.rfind("HEAD ", 0) == 0) continue;
    const std::string trozo(std::min<size_t>(kPrimerTrozo, static_cast<size_t>(tam)), 'z');
    if (enviarTodo(fd, trozo.data(), trozo.size())) esperarCierre(fd);
    break;
  }
  close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s <address> <port> <cuerpo|total> <size>\n", argv[0]);
    return 2;
  }
  const bool soloCuerpo = std::strcmp(argv[3], "cuerpo") == 0;
  if (!soloCuerpo && std::strcmp(argv[3], "total") != 0) {
    std::fprintf(stderr, "unknown mode %s\n", argv[3]);
    return 2;
  }
  const long long tam = std::atoll(argv[4]);

  return sirve("servidor_atascado", argv[1], argv[2],
               [soloCuerpo, tam](int c) { atender(c, soloCuerpo, tam); });
}
