// A delay line for the end-to-end world, standing in for the round trip of a real path:
// this kernel has no netem. Two network namespaces are joined by a TUN device in each, and
// every packet that leaves one side is handed to the other once a set one-way delay has
// passed since it came out. The devices are opened with a virtio-net header and TCP
// segmentation offloads, so the kernel hands over whole segments of up to 64 KiB rather
// than packets of the MTU, and writes them on the other side as they came (checksums left
// to the receiver, as a real card's offload would): a few thousand packets a second carry a
// gigabit. Shaping is tbf's on the devices, not ours.
//
//   linea_retardo <one-way-ms> <server-netns> [queue-MiB]
//
// Makes `linea-cliente` in the namespace it starts in and `linea-servidor` in the one whose
// handle is <server-netns> (e.g. /proc/PID/ns/net), prints "lista" once both exist, and
// forwards until SIGTERM or SIGINT; the devices go with it. Each direction holds at most
// queue-MiB (default 64) in flight; what arrives beyond that is dropped, as by a full
// router queue. On SIGUSR1 and on exit, prints per direction what it carried and dropped.

#include <fcntl.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// The virtio-net header in front of every packet (struct virtio_net_hdr, the device's
// default size; linux/virtio_net.h itself does not compile as C++). We pass it on as it came.
constexpr size_t kCabeceraVnet = 10;
// The largest packet a device hands over: an IPv4 or IPv6 segment of up to 64 KiB after the
// header, with room to spare so that a read is never cut short.
constexpr size_t kMaxPaquete = kCabeceraVnet + 65536 + 256;
// Packets read from one side before the loop looks at the clock again: a burst on one side
// cannot hold back the other side's releases for long.
constexpr int kLote = 64;

volatile sig_atomic_t terminar = 0;
volatile sig_atomic_t informar = 0;

int64_t ahoraNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

[[noreturn]] void falla(const char* que) {
  std::fprintf(stderr, "linea_retardo: %s: %s\n", que, std::strerror(errno));
  std::exit(1);
}

// A TUN device in the calling thread's network namespace, non-blocking, whose reads and
// writes carry a virtio-net header and whole TCP segments.
int abrirTun(const char* nombre) {
  const int fd = open("/dev/net/tun", O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) falla("/dev/net/tun");
  ifreq ifr{};
  ifr.ifr_flags = IFF_TUN | IFF_NO_PI | IFF_VNET_HDR;
  std::strncpy(ifr.ifr_name, nombre, IFNAMSIZ - 1);
  if (ioctl(fd, TUNSETIFF, &ifr) < 0) falla(nombre);
  const unsigned ofertas = TUN_F_CSUM | TUN_F_TSO4 | TUN_F_TSO6 | TUN_F_TSO_ECN;
  if (ioctl(fd, TUNSETOFFLOAD, ofertas) < 0) falla("TUNSETOFFLOAD");
  return fd;
}

// The packets of one direction that wait for their release, in the order they came: one
// delay for all, so the order of arrival is the order of release. One byte ring, each packet
// read straight into it behind a small record and written straight out of it: no allocation
// and no copy of our own per packet.
class Cola {
 public:
  struct Registro {
    int64_t salidaNs;  // when it may leave (CLOCK_MONOTONIC)
    uint32_t bytes;    // kSalto: the ring goes on at its start
    uint32_t relleno;
  };
  static constexpr uint32_t kSalto = UINT32_MAX;

  explicit Cola(size_t capacidad) : capacidad_(capacidad) {
    // Untouched pages cost nothing: a line that carries little keeps little.
    void* p =
        mmap(nullptr, capacidad_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) falla("mmap");
    base_ = static_cast<uint8_t*>(p);
  }

  // Where the next packet may be read to (room for kMaxPaquete), or nullptr when the ring is
  // full.
  uint8_t* hueco() {
    constexpr size_t necesita = sizeof(Registro) + kMaxPaquete;
    if (paquetes_ == 0) cabeza_ = cola_ = 0;
    if (cola_ >= cabeza_) {
      if (capacidad_ - cola_ >= necesita) return base_ + cola_ + sizeof(Registro);
      // Not enough room at the end: go on at the start if the oldest packet has left it (a
      // strict bound, so that the write position never catches up with the read position).
      if (necesita >= cabeza_) return nullptr;
      if (cola_ < capacidad_) registro(cola_)->bytes = kSalto;
      cola_ = 0;
      return base_ + sizeof(Registro);
    }
    return cola_ + necesita < cabeza_ ? base_ + cola_ + sizeof(Registro) : nullptr;
  }

  // The packet just read to hueco(), of `bytes` bytes, leaves at `salidaNs`.
  void anota(size_t bytes, int64_t salidaNs) {
    *registro(cola_) = {salidaNs, static_cast<uint32_t>(bytes), 0};
    cola_ += redondea(sizeof(Registro) + bytes);
    ++paquetes_;
  }

  // The oldest packet, or nullptr when there is none.
  const Registro* primero() {
    if (paquetes_ == 0) return nullptr;
    if (cabeza_ == capacidad_ || registro(cabeza_)->bytes == kSalto) cabeza_ = 0;
    return registro(cabeza_);
  }
  static const uint8_t* datos(const Registro* r) { return reinterpret_cast<const uint8_t*>(r + 1); }

  void saca() {
    cabeza_ += redondea(sizeof(Registro) + registro(cabeza_)->bytes);
    --paquetes_;
  }

 private:
  // Records stay aligned for their 64-bit time, and one always fits before the end.
  static size_t redondea(size_t n) { return (n + 15) & ~size_t{15}; }
  Registro* registro(size_t pos) { return reinterpret_cast<Registro*>(base_ + pos); }

  uint8_t* base_ = nullptr;
  const size_t capacidad_;
  size_t cabeza_ = 0;  // oldest packet's record
  size_t cola_ = 0;    // where the next record goes
  size_t paquetes_ = 0;
};

// One direction of the line: what comes out of `entrada` goes into `salida` after the delay.
struct Sentido {
  const char* nombre;
  int entrada;
  int salida;
  Cola cola;
  uint64_t paquetes = 0, bytes = 0, descartados = 0, fallidos = 0;

  // Reads what the device has, up to one batch.
  void lee(int64_t retardoNs, uint8_t* tirar) {
    for (int i = 0; i < kLote; ++i) {
      uint8_t* hueco = cola.hueco();
      const ssize_t n = read(entrada, hueco ? hueco : tirar, kMaxPaquete);
      if (n < 0) {
        if (errno == EAGAIN || errno == EINTR) return;
        falla("read");
      }
      if (!hueco) {
        ++descartados;
        continue;
      }
      cola.anota(static_cast<size_t>(n), ahoraNs() + retardoNs);
    }
  }

  // Writes every packet whose time has come; returns when the next one is due (or -1).
  int64_t suelta(int64_t ahora) {
    while (const Cola::Registro* r = cola.primero()) {
      if (r->salidaNs > ahora) return r->salidaNs;
      if (write(salida, Cola::datos(r), r->bytes) == static_cast<ssize_t>(r->bytes)) {
        ++paquetes;
        bytes += r->bytes - kCabeceraVnet;
      } else {
        ++fallidos;  // the device went down, or refused the packet: a loss on the path
      }
      cola.saca();
    }
    return -1;
  }

  void informa() const {
    std::fprintf(stderr,
                 "linea_retardo: %s: %llu packets, %llu bytes, %llu dropped (queue full), %llu refused\n",
                 nombre, static_cast<unsigned long long>(paquetes), static_cast<unsigned long long>(bytes),
                 static_cast<unsigned long long>(descartados), static_cast<unsigned long long>(fallidos));
  }
};

void alTerminar(int) {
  terminar = 1;
}
void alInformar(int) {
  informar = 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: %s <one-way-ms> <server-netns> [queue-MiB]\n", argv[0]);
    return 2;
  }
  const double retardoMs = std::atof(argv[1]);
  const long mib = argc > 3 ? std::atol(argv[3]) : 64;
  if (retardoMs < 0 || mib < 1) {
    std::fprintf(stderr, "linea_retardo: bad delay or queue size\n");
    return 2;
  }
  const auto retardoNs = static_cast<int64_t>(retardoMs * 1e6);
  const size_t capacidad = static_cast<size_t>(mib) << 20;

  const int cliente = abrirTun("linea-cliente");
  const int red = open(argv[2], O_RDONLY | O_CLOEXEC);
  if (red < 0 || setns(red, CLONE_NEWNET) < 0) falla(argv[2]);
  close(red);
  const int servidor = abrirTun("linea-servidor");

  // A packet is as late as the line is in waking up: on a machine busy with other work, an
  // ordinary process may wait milliseconds for a core. A real-time priority takes one as
  // soon as the packet is due (the line itself needs a fraction of a core at a gigabit, and
  // the kernel keeps a share of every second for other work in any case); without the
  // right to it, the line still works, with that jitter. The kernel may also wake a timer up
  // to 50 us late on purpose, to batch timers.
  sched_param prioridad{};
  prioridad.sched_priority = 10;
  if (sched_setscheduler(0, SCHED_FIFO, &prioridad) < 0) {
    std::fprintf(stderr, "linea_retardo: no real-time priority (%s): delays may run late under load\n",
                 std::strerror(errno));
  }
  prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
  struct sigaction sa {};
  sa.sa_handler = alTerminar;  // no SA_RESTART: the wait returns at once
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  sa.sa_handler = alInformar;
  sigaction(SIGUSR1, &sa, nullptr);

  Sentido sentidos[2] = {{"client->server", cliente, servidor, Cola(capacidad)},
                         {"server->client", servidor, cliente, Cola(capacidad)}};
  static uint8_t tirar[kMaxPaquete];
  const int ep = epoll_create1(EPOLL_CLOEXEC);
  for (uint32_t i = 0; i < 2; ++i) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u32 = i;
    if (epoll_ctl(ep, EPOLL_CTL_ADD, sentidos[i].entrada, &ev) < 0) falla("epoll_ctl");
  }
  std::printf("lista\n");
  std::fflush(stdout);

  // Level-triggered: a side with more to read than one batch is simply ready again.
  epoll_event eventos[2];
  while (!terminar) {
    const int64_t ahora = ahoraNs();
    int64_t proxima = -1;
    for (Sentido& s : sentidos) {
      const int64_t t = s.suelta(ahora);
      if (t >= 0 && (proxima < 0 || t < proxima)) proxima = t;
    }
    timespec espera{};
    if (proxima >= 0) {
      const int64_t falta = proxima - ahoraNs();
      if (falta > 0)
        espera = {static_cast<time_t>(falta / 1000000000), static_cast<long>(falta % 1000000000)};
    }
    const int n = epoll_pwait2(ep, eventos, 2, proxima >= 0 ? &espera : nullptr, nullptr);
    if (n < 0 && errno != EINTR) falla("epoll_pwait2");
    for (int i = 0; i < n; ++i) sentidos[eventos[i].data.u32].lee(retardoNs, tirar);
    if (informar) {
      informar = 0;
      for (const Sentido& s : sentidos) s.informa();
    }
  }
  for (const Sentido& s : sentidos) s.informa();
  return 0;
}
