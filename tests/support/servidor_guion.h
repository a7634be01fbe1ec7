#pragma once
// A scripted HTTP server on loopback for tests. Each accepted connection runs the test's
// script on a thread of its own; the script reads requests (recorded byte for byte) and
// writes whatever bytes, pauses, closes or resets the test needs. Plain TCP or TLS (with a
// certificate from CertificadosPrueba; the SNI name the client sent is recorded). A script
// that throws is a broken test: the process aborts with the exception's text.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

struct ssl_ctx_st;
struct ssl_st;

class Conexion {
 public:
  Conexion(int fd, ssl_st* ssl, std::atomic<bool>& parando);
  ~Conexion();

  // Reads one request head (up to the empty line) and records it. Returns the head, or an
  // empty string when the client closed the connection first.
  std::string leePeticion();
  // Writes all bytes. Returns false once the peer has gone or the server is stopping.
  bool envia(const std::string& bytes);
  // Writes n bytes of body in writes of `trozo` bytes.
  bool enviaCuerpo(int64_t n, int64_t trozo = 65536);
  // Waits until the client has read every byte written so far (none in flight, none in its
  // socket's receive queue), so that the next write reaches it as a receive of its own.
  // Returns false once the client has gone or the server is stopping. Plain TCP, with the
  // client in this network namespace (it asks the kernel for the client's socket).
  bool esperaLectura();
  // Sleeps, waking early when the server stops.
  void espera(int ms);
  // Waits until the client closes or the server stops.
  void esperaCierre();
  // Makes the connection end with a TCP reset instead of an orderly close when the script
  // returns (which it should do right after).
  void resetea();
  const std::string& sni() const { return sni_; }
  int fd() const { return fd_; }

 private:
  friend class ServidorGuion;
  int fd_;
  ssl_st* ssl_;
  std::atomic<bool>& parando_;
  std::string pendiente_;  // bytes read beyond the last request head
  std::string sni_;
  std::vector<std::string>* peticiones_ = nullptr;
  std::mutex* mutex_ = nullptr;
};

class ServidorGuion {
 public:
  using Guion = std::function<void(Conexion&)>;

  // Plain HTTP on 127.0.0.1 (or ::1 when ipv6), on the given port (0: a free one).
  explicit ServidorGuion(Guion guion, bool ipv6 = false, int puerto = 0);
  // TLS with the given PEM certificate chain and key files.
  ServidorGuion(Guion guion, const std::string& certificado, const std::string& clave, int puerto = 0);
  ~ServidorGuion();

  int puerto() const { return puerto_; }
  // "http://127.0.0.1:port" (or the https / [::1] forms).
  std::string base() const;

  // Every request head read so far, in arrival order.
  std::vector<std::string> peticiones() const;
  // Connections accepted so far.
  int conexiones() const { return conexiones_.load(); }
  // SNI names the TLS clients sent.
  std::vector<std::string> nombresSni() const;

  // Stops accepting, cuts every connection, joins every thread.
  void para();

 private:
  void escucha(bool ipv6, int puerto);
  void acepta();
  void cierra(int fd);

  Guion guion_;
  ssl_ctx_st* ctx_ = nullptr;
  bool ipv6_ = false;
  int fdEscucha_ = -1;
  int puerto_ = 0;
  std::atomic<bool> parando_{false};
  std::atomic<int> conexiones_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> peticiones_;
  std::vector<std::string> sni_;
  std::set<int> fds_;  // connections not yet closed
  std::vector<std::thread> hilos_;
  std::thread aceptador_;
};

// Canned answers.
std::string respuesta(int status, const std::string& cabeceras = "", const std::string& cuerpo = "");
