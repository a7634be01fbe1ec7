#pragma once
// The TCP sockets of the calling thread's network namespace, as the kernel sees them: all of
// them as /proc/thread-self/net/tcp and tcp6 list them, or one connection asked of the
// kernel by its addresses (sock_diag). Tests read them to know what a connection is doing
// without timing it: a connect still waiting for the answer to its SYN, or bytes that a
// client has not read yet.

#include <sys/socket.h>

#include <cstdint>
#include <optional>
#include <vector>

struct SocketTcp {
  enum Estado { Establecida = 1, SynEnviado = 2 };  // the kernel's numbers (others exist)
  int puertoLocal = 0;
  int puertoRemoto = 0;
  int estado = 0;
  int64_t colaEnvio = 0;      // bytes sent and not yet acknowledged by the peer
  int64_t colaRecepcion = 0;  // bytes received and not yet read by the socket's owner
};

// Every socket, read from the tables. A read while sockets come and go may miss one that
// is there all along: count on what it shows, never on what it lacks.
std::vector<SocketTcp> socketsTcp();

// The one socket bound to `local` and connected to `remoto` (IPv4 or IPv6), looked up by the
// kernel itself: none only when there is no such socket. A lookup that fails in another way
// (no sock_diag in the kernel) throws.
std::optional<SocketTcp> socketTcp(const sockaddr_storage& local, const sockaddr_storage& remoto);
