#include "servidor_guion.h"

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "sockets_tcp.h"

Conexion::Conexion(int fd, ssl_st* ssl, std::atomic<bool>& parando) : fd_(fd), ssl_(ssl), parando_(parando) {}

Conexion::~Conexion() {
  if (ssl_) {
    SSL_shutdown(ssl_);
    SSL_free(ssl_);
  }
}

std::string Conexion::leePeticion() {
  char buf[4096];
  for (;;) {
    const auto fin = pendiente_.find("\r\n\r\n");
    if (fin != std::string::npos) {
      std::string cabeza = pendiente_.substr(0, fin + 4);
      pendiente_.erase(0, fin + 4);
      std::lock_guard lock(*mutex_);
      peticiones_->push_back(cabeza);
      return cabeza;
    }
    if (!ssl_ || SSL_pending(ssl_) == 0) {
      pollfd p{fd_, POLLIN, 0};
      const int r = ::poll(&p, 1, 50);
      if (parando_) return {};
      if (r == 0) continue;
    }
    const int n = ssl_ ? SSL_read(ssl_, buf, sizeof buf) : static_cast<int>(::recv(fd_, buf, sizeof buf, 0));
    if (n <= 0) return {};
    pendiente_.append(buf, static_cast<std::size_t>(n));
  }
}

bool Conexion::envia(const std::string& bytes) {
  std::size_t hecho = 0;
  while (hecho < bytes.size()) {
    if (parando_) return false;
    const int n =
        ssl_ ? SSL_write(ssl_, bytes.data() + hecho, static_cast<int>(bytes.size() - hecho))
             : static_cast<int>(::send(fd_, bytes.data() + hecho, bytes.size() - hecho, MSG_NOSIGNAL));
    if (n <= 0) return false;
    hecho += static_cast<std::size_t>(n);
  }
  return true;
}

bool Conexion::enviaCuerpo(int64_t n, int64_t trozo) {
  const std::string bloque(static_cast<std::size_t>(trozo), 'z');
  while (n > 0) {
    const int64_t ahora = std::min(n, trozo);
    if (!envia(ahora == trozo ? bloque : bloque.substr(0, static_cast<std::size_t>(ahora)))) return false;
    n -= ahora;
  }
  return true;
}

bool Conexion::esperaLectura() {
  sockaddr_storage propia{}, cliente{};
  socklen_t len = sizeof propia;
  if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&propia), &len) != 0) return false;
  len = sizeof cliente;
  if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&cliente), &len) != 0) return false;
  while (!parando_) {
    // Our own bytes not yet acknowledged, and the client's socket asked of the kernel by its
    // addresses: a lookup that finds none means the client is gone, unlike a read of the
    // socket table, which may miss a socket that is there.
    int enVuelo = 0;
    if (::ioctl(fd_, SIOCOUTQ, &enVuelo) != 0) return false;
    const auto c = socketTcp(cliente, propia);
    if (!c || c->estado != SocketTcp::Establecida) return false;  // closing or gone
    if (enVuelo == 0 && c->colaRecepcion == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

void Conexion::espera(int ms) {
  const auto hasta = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!parando_ && std::chrono::steady_clock::now() < hasta)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void Conexion::esperaCierre() {
  char buf[4096];
  while (!parando_) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const int n = ssl_ ? SSL_read(ssl_, buf, sizeof buf) : static_cast<int>(::recv(fd_, buf, sizeof buf, 0));
    if (n <= 0) return;
  }
}

void Conexion::resetea() {
  linger l{1, 0};
  ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  if (ssl_) {
    SSL_free(ssl_);
    ssl_ = nullptr;
  }
}

std::string respuesta(int status, const std::string& cabeceras, const std::string& cuerpo) {
  return "HTTP/1.1 " + std::to_string(status) + " X\r\n" + cabeceras + "\r\n" + cuerpo;
}

ServidorGuion::ServidorGuion(Guion guion, bool ipv6, int puerto) : guion_(std::move(guion)), ipv6_(ipv6) {
  escucha(ipv6, puerto);
}

ServidorGuion::ServidorGuion(Guion guion, const std::string& certificado, const std::string& clave,
                             int puerto)
    : guion_(std::move(guion)) {
  ctx_ = SSL_CTX_new(TLS_server_method());
  if (!ctx_ || SSL_CTX_use_certificate_chain_file(ctx_, certificado.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(ctx_, clave.c_str(), SSL_FILETYPE_PEM) != 1)
    throw std::runtime_error("test TLS context");
  escucha(false, puerto);
}

ServidorGuion::~ServidorGuion() {
  para();
  if (ctx_) SSL_CTX_free(ctx_);
}

void ServidorGuion::escucha(bool ipv6, int puerto) {
  // A client that hangs up mid-write must not kill the test process (OpenSSL writes with
  // plain write(2)).
  std::signal(SIGPIPE, SIG_IGN);
  fdEscucha_ = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int uno = 1;
  ::setsockopt(fdEscucha_, SOL_SOCKET, SO_REUSEADDR, &uno, sizeof uno);
  if (ipv6) {
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_addr = in6addr_loopback;
    a.sin6_port = htons(static_cast<uint16_t>(puerto));
    if (::bind(fdEscucha_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("bind");
    socklen_t len = sizeof a;
    ::getsockname(fdEscucha_, reinterpret_cast<sockaddr*>(&a), &len);
    puerto_ = ntohs(a.sin6_port);
  } else {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(puerto));
    if (::bind(fdEscucha_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("bind");
    socklen_t len = sizeof a;
    ::getsockname(fdEscucha_, reinterpret_cast<sockaddr*>(&a), &len);
    puerto_ = ntohs(a.sin_port);
  }
  ::listen(fdEscucha_, 64);
  aceptador_ = std::thread([this] { acepta(); });
}

std::string ServidorGuion::base() const {
  return std::string(ctx_ ? "https://" : "http://") + (ipv6_ ? "[::1]" : "127.0.0.1") + ":" +
         std::to_string(puerto_);
}

void ServidorGuion::acepta() {
  while (!parando_) {
    pollfd p{fdEscucha_, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    const int fd = ::accept4(fdEscucha_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++conexiones_;
    std::lock_guard lock(mutex_);
    fds_.insert(fd);
    hilos_.emplace_back([this, fd] {
      ssl_st* ssl = nullptr;
      if (ctx_) {
        ssl = SSL_new(ctx_);
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) != 1) {
          SSL_free(ssl);
          ERR_clear_error();
          ssl = nullptr;
          cierra(fd);
          return;
        }
        if (const char* nombre = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name)) {
          std::lock_guard l(mutex_);
          sni_.emplace_back(nombre);
        }
      }
      {
        Conexion c(fd, ssl, parando_);
        c.peticiones_ = &peticiones_;
        c.mutex_ = &mutex_;
        // A script that throws has a fault of its own; turned into a closed connection it
        // would pass for whatever the test expects of one.
        try {
          guion_(c);
        } catch (const std::exception& e) {
          std::fprintf(stderr, "servidor_guion: the test's script threw: %s\n", e.what());
          std::abort();
        } catch (...) {
          std::fprintf(stderr, "servidor_guion: the test's script threw\n");
          std::abort();
        }
      }
      cierra(fd);
    });
  }
}

void ServidorGuion::cierra(int fd) {
  // Under the lock, so that para() never shuts down a descriptor number already reused.
  std::lock_guard lock(mutex_);
  fds_.erase(fd);
  ::close(fd);
}

void ServidorGuion::para() {
  if (parando_.exchange(true)) return;
  if (aceptador_.joinable()) aceptador_.join();
  std::vector<std::thread> hilos;
  {
    std::lock_guard lock(mutex_);
    for (int fd : fds_) ::shutdown(fd, SHUT_RDWR);
    hilos.swap(hilos_);
  }
  for (auto& h : hilos) h.join();
  ::close(fdEscucha_);
}

std::vector<std::string> ServidorGuion::peticiones() const {
  std::lock_guard lock(mutex_);
  return peticiones_;
}

std::vector<std::string> ServidorGuion::nombresSni() const {
  std::lock_guard lock(mutex_);
  return sni_;
}
