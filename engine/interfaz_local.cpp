#include "interfaz_local.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

// The address's bytes (4 or 16) and their family; false when `texto` is not numeric.
bool bytesDe(const std::string& texto, int& familia, unsigned char (&bytes)[16]) {
  if (inet_pton(AF_INET, texto.c_str(), bytes) == 1) {
    familia = AF_INET;
    return true;
  }
  if (inet_pton(AF_INET6, texto.c_str(), bytes) == 1) {
    familia = AF_INET6;
    return true;
  }
  return false;
}

const unsigned char* bytesDe(const sockaddr* sa) {
  if (sa->sa_family == AF_INET)
    return reinterpret_cast<const unsigned char*>(&reinterpret_cast<const sockaddr_in*>(sa)->sin_addr);
  return reinterpret_cast<const unsigned char*>(&reinterpret_cast<const sockaddr_in6*>(sa)->sin6_addr);
}

}  // namespace

std::string direccionLocalHacia(const std::string& direccion, int puerto) {
  addrinfo pista{};
  pista.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
  pista.ai_socktype = SOCK_DGRAM;
  addrinfo* res = nullptr;
  if (getaddrinfo(direccion.c_str(), std::to_string(puerto > 0 ? puerto : 80).c_str(), &pista, &res) != 0)
    return {};
  std::string local;
  const int s = ::socket(res->ai_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_storage propia{};
  socklen_t largo = sizeof propia;
  if (s >= 0 && ::connect(s, res->ai_addr, res->ai_addrlen) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&propia), &largo) == 0) {
    char texto[INET6_ADDRSTRLEN] = {};
    if (inet_ntop(propia.ss_family, bytesDe(reinterpret_cast<const sockaddr*>(&propia)), texto, sizeof texto))
      local = texto;
  }
  if (s >= 0) ::close(s);
  freeaddrinfo(res);
  return local;
}

std::string interfazDeDireccion(const std::string& local) {
  int familia = 0;
  unsigned char buscada[16] = {};
  if (!bytesDe(local, familia, buscada)) return {};
  const size_t largo = familia == AF_INET ? 4 : 16;
  ifaddrs* lista = nullptr;
  if (getifaddrs(&lista) != 0) return {};
  std::string exacta, red;
  for (const ifaddrs* i = lista; i; i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != familia) continue;
    const unsigned char* propia = bytesDe(i->ifa_addr);
    if (std::memcmp(propia, buscada, largo) == 0) {
      exacta = i->ifa_name;
      break;
    }
    if (!i->ifa_netmask || !red.empty()) continue;
    const unsigned char* mascara = bytesDe(i->ifa_netmask);
    bool dentro = true;
    for (size_t k = 0; k < largo && dentro; ++k)
      dentro = (propia[k] & mascara[k]) == (buscada[k] & mascara[k]);
    if (dentro) red = i->ifa_name;
  }
  freeifaddrs(lista);
  return exacta.empty() ? red : exacta;
}
