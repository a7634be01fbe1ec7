#include "servidor_simple.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

bool enviarTodo(int fd, const char* datos, size_t n) {
  while (n > 0) {
    const ssize_t r = send(fd, datos, n, MSG_NOSIGNAL);
    if (r <= 0) return false;
    datos += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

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

std::string cabeceraRespuesta(long long tam) {
  return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
         std::to_string(tam) + "\r\n\r\n";
}

int sirve(const char* nombre, const char* direccion, const char* puerto, std::function<void(int)> atender) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  const int uno = 1;
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &uno, sizeof uno);
  sockaddr_in dir{};
  dir.sin_family = AF_INET;
  dir.sin_port = htons(static_cast<uint16_t>(std::atoi(puerto)));
  if (inet_pton(AF_INET, direccion, &dir.sin_addr) != 1 ||
      bind(s, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0 || listen(s, 64) != 0) {
    std::fprintf(stderr, "%s: cannot listen on %s:%s\n", nombre, direccion, puerto);
    return 1;
  }
  for (;;) {
    const int c = accept(s, nullptr, nullptr);
    if (c < 0) continue;
    std::thread(atender, c).detach();
  }
}
