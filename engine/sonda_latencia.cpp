#include "sonda_latencia.h"

#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "reloj.h"

namespace {

int64_t ahoraUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

SondaLatencia::SondaLatencia(std::string direccion, int puerto, int64_t periodoMs, int64_t esperaMaxMs,
                             std::function<int64_t()> reloj)
    : direccion_(std::move(direccion)),
      puerto_(puerto),
      periodoMs_(periodoMs),
      esperaMaxMs_(esperaMaxMs),
      reloj_(std::move(reloj)),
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

double SondaLatencia::medianaDesde(int64_t desdeMs) const {
  std::vector<double> rtt;
  {
    std::lock_guard lock(mutex_);
    for (const auto& m : muestras_)
      if (m.t >= desdeMs) rtt.push_back(m.rttMs);
  }
  if (rtt.empty()) return -1;
  std::sort(rtt.begin(), rtt.end());
  const size_t m = rtt.size() / 2;
  return rtt.size() % 2 ? rtt[m] : (rtt[m - 1] + rtt[m]) / 2;
}

void SondaLatencia::bucle() {
  while (!parada_) {
    const int64_t t = ahora();
    double rtt = 0;
    if (sondea(rtt)) {
      std::lock_guard lock(mutex_);
      muestras_.push_back({t, rtt});
    }
    // The next probe a period after this one began, however long this one took.
    const int64_t resto = t + periodoMs_ - ahora();
    if (resto > 0) {
      pollfd p{despertador_, POLLIN, 0};
      ::poll(&p, 1, static_cast<int>(resto));
    }
  }
}

bool SondaLatencia::sondea(double& rttMs) {
  addrinfo pista{};
  pista.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
  pista.ai_socktype = SOCK_STREAM;
  addrinfo* destino = nullptr;
  if (::getaddrinfo(direccion_.c_str(), std::to_string(puerto_).c_str(), &pista, &destino) != 0) return false;
  bool ok = false;
  const int s = ::socket(destino->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s >= 0) {
    const int64_t t0 = ahoraUs();
    int r = ::connect(s, destino->ai_addr, destino->ai_addrlen);
    if (r != 0 && errno == EINPROGRESS) {
      pollfd p[2] = {{s, POLLOUT, 0}, {despertador_, POLLIN, 0}};
      r = ::poll(p, 2, static_cast<int>(esperaMaxMs_));
      int error = 0;
      socklen_t largo = sizeof error;
      r = r > 0 && (p[0].revents & (POLLOUT | POLLERR | POLLHUP)) &&
                  ::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &largo) == 0 && error == 0
              ? 0
              : -1;
    }
    const int64_t t1 = ahoraUs();
    ok = r == 0 && !parada_;
    if (ok) rttMs = static_cast<double>(t1 - t0) / 1000.0;
    ::close(s);
  }
  ::freeaddrinfo(destino);
  return ok;
}
