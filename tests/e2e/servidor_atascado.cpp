// A test server that stalls, for the end-to-end world. It listens on one address and port
// and, depending on the mode, either answers HEAD requests and then stalls every GET after
// a first slice of its body ("cuerpo": the pre-flight and the size request pass, the
// download hangs), or accepts connections and never says a word ("total"). A stalled
// connection is held open until the client gives up, so the client's own read time-out is
// what ends it. Runs until killed.
//
//   servidor_atascado <address> <port> <cuerpo|total> <announced-size-in-bytes>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Bytes of the body sent before the stall: enough for the client to see the transfer
// start (and count a few receives), far less than the announced size.
constexpr size_t kPrimerTrozo = 256 * 1024;

bool enviarTodo(int fd, const char* datos, size_t n) {
  while (n > 0) {
    const ssize_t r = send(fd, datos, n, MSG_NOSIGNAL);
    if (r <= 0) return false;
    datos += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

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

// Reads one request head (up to the empty line); returns its first line, or "" when the
// peer closed first.
std::string leerCabecera(int fd, std::string& resto) {
  char buf[4096];
  for (;;) {
    const size_t fin = resto.find("\r\n\r\n");
    if (fin != std::string::npos) {
      const std::string cabecera = resto.substr(0, fin);
      resto.erase(0, fin + 4);
      return cabecera.substr(0, cabecera.find("\r\n"));
    }
    const ssize_t r = recv(fd, buf, sizeof buf, 0);
    if (r <= 0) return {};
    resto.append(buf, static_cast<size_t>(r));
  }
}

void atender(int fd, bool soloCuerpo, long long tam) {
  if (!soloCuerpo) {
    esperarCierre(fd);
    close(fd);
    return;
  }
  const std::string cabeceraRespuesta =
      "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
      "Content-Length: " +
      std::to_string(tam) + "\r\n\r\n";
  std::string resto;
  for (;;) {
    const std::string linea = leerCabecera(fd, resto);
    if (linea.empty()) break;
    if (!enviarTodo(fd, cabeceraRespuesta.data(), cabeceraRespuesta.size())) break;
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

  const int s = socket(AF_INET, SOCK_STREAM, 0);
  const int uno = 1;
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &uno, sizeof uno);
  sockaddr_in dir{};
  dir.sin_family = AF_INET;
  dir.sin_port = htons(static_cast<uint16_t>(std::atoi(argv[2])));
  if (inet_pton(AF_INET, argv[1], &dir.sin_addr) != 1 ||
      bind(s, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0 || listen(s, 64) != 0) {
    std::perror("servidor_atascado: bind/listen");
    return 1;
  }
  for (;;) {
    const int c = accept(s, nullptr, nullptr);
    if (c < 0) continue;
    std::thread(atender, c, soloCuerpo, tam).detach();
  }
}
