#include "escuchas.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <thread>

#include "sockets_tcp.h"

namespace {

// A listening socket on 127.0.0.1; returns the descriptor (or -1) and the port taken.
int escucha(int puerto, int cola, int& puertoTomado) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int uno = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &uno, sizeof uno);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(puerto));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, cola) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    ::close(fd);
    return -1;
  }
  puertoTomado = ntohs(a.sin_port);
  return fd;
}

}  // namespace

Escucha::Escucha(int puerto) {
  fd_ = escucha(puerto, 16, puerto_);
}

Escucha::~Escucha() {
  if (fd_ >= 0) ::close(fd_);
}

int Escucha::conexiones() {
  int n = 0;
  for (int c; (c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0; ++n) ::close(c);
  return n;
}

EscuchaLlena::EscuchaLlena() {
  // A backlog of 0 holds one connection: once it sits in the queue, the queue is full.
  fd_ = escucha(0, 0, puerto_);
  if (fd_ < 0) throw std::runtime_error("full listener: listen");
  relleno_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(puerto_));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool conecta =
      ::connect(relleno_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 || errno == EINPROGRESS;
  // The listener turns readable when the connection has reached its queue.
  pollfd p{fd_, POLLIN, 0};
  if (!conecta || ::poll(&p, 1, 10000) != 1) {
    ::close(relleno_);
    ::close(fd_);
    throw std::runtime_error("full listener: the queue did not fill");
  }
}

EscuchaLlena::~EscuchaLlena() {
  if (relleno_ >= 0) ::close(relleno_);
  if (fd_ >= 0) ::close(fd_);
}

void EscuchaLlena::vacia() {
  const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (c >= 0) ::close(c);
  if (relleno_ >= 0) ::close(relleno_);
  relleno_ = -1;
}

bool EscuchaLlena::esperaConexionCerrada(std::chrono::milliseconds limite) const {
  const int ms = static_cast<int>(limite.count());
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, ms) != 1) return false;
  const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (c < 0) return false;
  pollfd q{c, POLLIN, 0};
  char b;
  const bool cerrada = ::poll(&q, 1, ms) == 1 && ::recv(c, &b, 1, 0) <= 0;
  ::close(c);
  return cerrada;
}

std::string EscuchaLlena::url() const {
  return "http://127.0.0.1:" + std::to_string(puerto_) + "/f";
}

bool EscuchaLlena::esperaIntento(std::chrono::milliseconds limite) const {
  const auto hasta = std::chrono::steady_clock::now() + limite;
  do {
    for (const auto& s : socketsTcp())
      if (s.puertoRemoto == puerto_ && s.estado == SocketTcp::SynEnviado) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  } while (std::chrono::steady_clock::now() < hasta);
  return false;
}
