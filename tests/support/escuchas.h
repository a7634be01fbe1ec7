#pragma once
// Loopback listeners that serve nothing. Escucha takes connections into its backlog (the
// kernel completes the handshake without an accept) and counts them: where a request must
// never go. EscuchaLlena keeps its accept queue full, so the kernel drops every further SYN
// and a connect to it waits until the client gives up: a server that never answers the
// connection attempt.

#include <chrono>
#include <string>

class Escucha {
 public:
  // Port 0: any free port. abierta() tells whether the port could be taken.
  explicit Escucha(int puerto = 0);
  ~Escucha();
  Escucha(const Escucha&) = delete;
  Escucha& operator=(const Escucha&) = delete;

  bool abierta() const { return fd_ >= 0; }
  int puerto() const { return puerto_; }
  // Connections that have arrived so far (each one is taken and closed).
  int conexiones();

 private:
  int fd_ = -1;
  int puerto_ = 0;
};

class EscuchaLlena {
 public:
  // Throws std::runtime_error when the queue cannot be filled.
  EscuchaLlena();
  ~EscuchaLlena();
  EscuchaLlena(const EscuchaLlena&) = delete;
  EscuchaLlena& operator=(const EscuchaLlena&) = delete;

  int puerto() const { return puerto_; }
  // "http://127.0.0.1:port/f".
  std::string url() const;
  // Waits until a connect to it, from this network namespace, is waiting for the answer to
  // its SYN. False when none came within the limit.
  bool esperaIntento(std::chrono::milliseconds limite = std::chrono::seconds(30)) const;
  // Takes the connection that fills the queue: the next SYN (a client's retransmission)
  // completes its handshake and fills it again.
  void vacia();
  // Waits until a connection has reached the queue, takes it and waits until its client has
  // closed it; false when that did not happen within the limit.
  bool esperaConexionCerrada(std::chrono::milliseconds limite) const;

 private:
  int fd_ = -1;
  int relleno_ = -1;  // the one connection that fills the queue
  int puerto_ = 0;
};
