#include "sonda_latencia.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <string>

#include "marcas_run.h"
#include "reloj.h"

namespace {

int64_t ahoraUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Whether the kernel had to send this connection's SYN again (or the server its SYN-ACK,
// which makes ours go again too): the handshake then timed a loss and its recovery.
bool reenviada(const tcp_info& info) {
  return info.tcpi_total_retrans > 0;
}

// The handshake's round trip as the kernel timed it, SYN out to SYN-ACK in, in ms; -1 when it
// has none. A thread of a busy process may wake well after its socket became writable: the
// kernel's own sample does not wait for the thread.
double rttDelKernel(const tcp_info& info) {
  return info.tcpi_rtt > 0 ? static_cast<double>(info.tcpi_rtt) / 1000.0 : -1;
}

}  // namespace

SondaLatencia::SondaLatencia(std::string direccion, int puerto, int64_t periodoMs, int64_t esperaMaxMs,
                             std::function<int64_t()> reloj, const MarcasRun* marcas)
    : direccion_(std::move(direccion)),
      puerto_(puerto),
      periodoMs_(periodoMs),
      esperaMaxMs_(esperaMaxMs),
      reloj_(std::move(reloj)),
      marcas_(marcas),
      despertador_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

SondaLatencia::~SondaLatencia() {
  Para();
  if (despertador_ >= 0) ::close(despertador_);
}

int64_t SondaLatencia::ahora() const {
  return reloj_ ? reloj_() : ahoraMs();
}

void SondaLatencia::Start() {
  if (despertador_ < 0) return;  // no way to stop it: better no probe than a stuck one
  hilo_ = std::thread([this] { bucle(); });
}

void SondaLatencia::Para() {
  parada_ = true;
  if (despertador_ >= 0) {
    const uint64_t uno = 1;
    [[maybe_unused]] const auto n = ::write(despertador_, &uno, sizeof uno);
  }
  if (hilo_.joinable()) hilo_.join();
}

std::vector<SondaLatencia::Muestra> SondaLatencia::muestras() const {
  std::lock_guard lock(mutex_);
  return muestras_;
}

void SondaLatencia::bucle() {
  addrinfo pista{};
  pista.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
  pista.ai_socktype = SOCK_STREAM;
  addrinfo* destino = nullptr;
  if (::getaddrinfo(direccion_.c_str(), std::to_string(puerto_).c_str(), &pista, &destino) != 0) return;

  // Probes start on their schedule whether or not the ones before have finished: waiting for
  // a slow handshake would take fewer samples exactly while the queue is deep, and the
  // median would read low.
  struct EnVuelo {
    int fd;
    int64_t t;   // the engine's clock at the start
    int64_t t0;  // µs, steady clock, just before connect()
  };
  std::vector<EnVuelo> enVuelo;
  const auto anota = [this](const EnVuelo& v, int64_t t1) {
    tcp_info info{};
    socklen_t largo = sizeof info;
    const bool conInfo = ::getsockopt(v.fd, IPPROTO_TCP, TCP_INFO, &info, &largo) == 0;
    if (conInfo && reenviada(info)) return;
    const double kernel = conInfo ? rttDelKernel(info) : -1;
    const int64_t fin = ahora();
    std::lock_guard lock(mutex_);
    muestras_.push_back({v.t, fin, kernel >= 0 ? kernel : static_cast<double>(t1 - v.t0) / 1000.0});
  };
  int enReposo = 0;
  int64_t proxima = ahoraUs();
  while (!parada_) {
    int64_t ahoraMicros = ahoraUs();
    if (ahoraMicros >= proxima) {
      // Before the first body byte the link is idle: a few quick handshakes then give the
      // figure at rest its median.
      const bool reposo = marcas_ && enReposo < kSondasReposo &&
                          marcas_->primerByteMs.load(std::memory_order_acquire) < 0;
      enReposo += reposo;
      proxima = std::max(proxima + (reposo ? kPeriodoReposoMs : periodoMs_) * 1000, ahoraMicros);
      const int fd = ::socket(destino->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      if (fd >= 0) {
        EnVuelo v{fd, ahora(), ahoraUs()};
        if (::connect(fd, destino->ai_addr, destino->ai_addrlen) == 0) {
          anota(v, ahoraUs());
          ::close(fd);
        } else if (errno == EINPROGRESS) {
          enVuelo.push_back(v);
        } else {
          ::close(fd);
        }
      }
    }
    // A handshake not done in time is a lost SYN, not a round trip.
    ahoraMicros = ahoraUs();
    int64_t despierta = proxima;
    for (auto it = enVuelo.begin(); it != enVuelo.end();) {
      const int64_t limite = it->t0 + esperaMaxMs_ * 1000;
      if (ahoraMicros >= limite) {
        ::close(it->fd);
        it = enVuelo.erase(it);
        continue;
      }
      despierta = std::min(despierta, limite);
      ++it;
    }

    std::vector<pollfd> p{{despertador_, POLLIN, 0}};
    for (const auto& v : enVuelo) p.push_back({v.fd, POLLOUT, 0});
    const int64_t esperaUs = std::max<int64_t>(0, despierta - ahoraMicros);
    if (::poll(p.data(), p.size(), static_cast<int>((esperaUs + 999) / 1000)) < 0 && errno != EINTR) break;
    const int64_t t1 = ahoraUs();
    if (parada_ || p[0].revents) break;
    for (size_t k = p.size() - 1; k >= 1; --k) {
      if (!p[k].revents) continue;
      const EnVuelo v = enVuelo[k - 1];
      int error = 0;
      socklen_t largo = sizeof error;
      if (::getsockopt(v.fd, SOL_SOCKET, SO_ERROR, &error, &largo) == 0 && error == 0) anota(v, t1);
      ::close(v.fd);
      enVuelo.erase(enVuelo.begin() + static_cast<std::ptrdiff_t>(k - 1));
    }
  }
  for (const auto& v : enVuelo) ::close(v.fd);
  ::freeaddrinfo(destino);
}
