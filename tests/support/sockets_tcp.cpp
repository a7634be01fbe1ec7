#include "sockets_tcp.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

// "0100007F:1F90" (or a 32-digit IPv6 address): the port is the hex number after the colon.
int puerto(const std::string& direccion) {
  const auto dosPuntos = direccion.rfind(':');
  return dosPuntos == std::string::npos ? -1 : std::stoi(direccion.substr(dosPuntos + 1), nullptr, 16);
}

void lee(const char* fichero, std::vector<SocketTcp>& r) {
  std::ifstream f(fichero);
  std::string linea;
  std::getline(f, linea);  // the column titles
  while (std::getline(f, linea)) {
    // sl local_address rem_address st tx_queue:rx_queue ...
    std::istringstream campos(linea);
    std::string sl, local, remota, estado, colas;
    if (!(campos >> sl >> local >> remota >> estado >> colas)) continue;
    const auto dosPuntos = colas.find(':');
    if (dosPuntos == std::string::npos) continue;
    SocketTcp s;
    s.puertoLocal = puerto(local);
    s.puertoRemoto = puerto(remota);
    s.estado = std::stoi(estado, nullptr, 16);
    s.colaEnvio = std::stoll(colas.substr(0, dosPuntos), nullptr, 16);
    s.colaRecepcion = std::stoll(colas.substr(dosPuntos + 1), nullptr, 16);
    r.push_back(s);
  }
}

}  // namespace

std::vector<SocketTcp> socketsTcp() {
  // thread-self, not self: a test thread may have moved to a network namespace of its own
  // (RedPropia) while the process's first thread stays behind.
  std::vector<SocketTcp> r;
  lee("/proc/thread-self/net/tcp", r);
  lee("/proc/thread-self/net/tcp6", r);
  return r;
}

namespace {

// The port (host order) and the address words as inet_diag_sockid holds them (network
// order); false for a family other than IPv4 and IPv6.
bool extremo(const sockaddr_storage& a, __be16& puerto, __be32 (&direccion)[4]) {
  std::memset(direccion, 0, sizeof direccion);
  if (a.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(a);
    puerto = v4.sin_port;
    direccion[0] = v4.sin_addr.s_addr;
    return true;
  }
  if (a.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(a);
    puerto = v6.sin6_port;
    std::memcpy(direccion, &v6.sin6_addr, sizeof direccion);
    return true;
  }
  return false;
}

}  // namespace

std::optional<SocketTcp> socketTcp(const sockaddr_storage& local, const sockaddr_storage& remoto) {
  struct {
    nlmsghdr cabecera;
    inet_diag_req_v2 pedido;
  } peticion{};
  peticion.cabecera.nlmsg_len = sizeof peticion;
  peticion.cabecera.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  peticion.cabecera.nlmsg_flags = NLM_F_REQUEST;  // no dump: the kernel looks the one socket up
  peticion.pedido.sdiag_family = static_cast<__u8>(local.ss_family);
  peticion.pedido.sdiag_protocol = IPPROTO_TCP;
  peticion.pedido.idiag_states = ~0U;
  inet_diag_sockid& id = peticion.pedido.id;
  if (local.ss_family != remoto.ss_family || !extremo(local, id.idiag_sport, id.idiag_src) ||
      !extremo(remoto, id.idiag_dport, id.idiag_dst))
    throw std::invalid_argument("socketTcp: not an IPv4 or IPv6 pair");
  id.idiag_cookie[0] = id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;

  const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
  if (fd < 0) throw std::runtime_error(std::string("sock_diag: ") + std::strerror(errno));
  sockaddr_nl nucleo{};
  nucleo.nl_family = AF_NETLINK;
  alignas(nlmsghdr) char respuesta[8192];
  ssize_t n = -1;
  if (::sendto(fd, &peticion, sizeof peticion, 0, reinterpret_cast<sockaddr*>(&nucleo), sizeof nucleo) ==
      static_cast<ssize_t>(sizeof peticion)) {
    do {
      n = ::recv(fd, respuesta, sizeof respuesta, 0);
    } while (n < 0 && errno == EINTR);
  }
  const int error = errno;
  ::close(fd);
  if (n < 0) throw std::runtime_error(std::string("sock_diag: ") + std::strerror(error));
  // One message: a header, then (aligned) an error or the socket's description. The
  // kernel's macros for this use casts of C.
  constexpr std::size_t kCabecera = (sizeof(nlmsghdr) + NLMSG_ALIGNTO - 1) & ~std::size_t{NLMSG_ALIGNTO - 1};
  const auto* m = reinterpret_cast<const nlmsghdr*>(respuesta);
  const char* datos = respuesta + kCabecera;
  const auto completo = [&](std::size_t tam) {
    return static_cast<std::size_t>(n) >= kCabecera + tam && m->nlmsg_len >= kCabecera + tam &&
           m->nlmsg_len <= static_cast<std::size_t>(n);
  };
  if (m->nlmsg_type == NLMSG_ERROR && completo(sizeof(nlmsgerr))) {
    const int codigo = -reinterpret_cast<const nlmsgerr*>(datos)->error;
    if (codigo == ENOENT) return std::nullopt;
    throw std::runtime_error(std::string("sock_diag: ") + std::strerror(codigo));
  }
  if (m->nlmsg_type != SOCK_DIAG_BY_FAMILY || !completo(sizeof(inet_diag_msg)))
    throw std::runtime_error("sock_diag: unexpected answer");
  const auto* d = reinterpret_cast<const inet_diag_msg*>(datos);
  SocketTcp s;
  s.puertoLocal = ntohs(d->id.idiag_sport);
  s.puertoRemoto = ntohs(d->id.idiag_dport);
  s.estado = d->idiag_state;
  s.colaEnvio = d->idiag_wqueue;
  s.colaRecepcion = d->idiag_rqueue;
  return s;
}
