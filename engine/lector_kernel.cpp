#include "lector_kernel.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

std::string LectorKernel::completa(const std::string& ruta) const {
  return raiz_ + "/" + ruta;
}

std::optional<std::string> LectorKernel::texto(const std::string& ruta) const {
  const int fd = ::open(completa(ruta).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string s;
  char trozo[4096];
  for (;;) {
    const ssize_t n = ::read(fd, trozo, sizeof trozo);
    if (n > 0) {
      s.append(trozo, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    ::close(fd);
    // A read error (EINVAL from a link that is down) is no answer, not an empty file.
    if (n < 0) return std::nullopt;
    return s;
  }
}

std::optional<int64_t> LectorKernel::entero(const std::string& ruta) const {
  const auto s = texto(ruta);
  if (!s) return std::nullopt;
  const char* p = s->c_str();
  while (*p == ' ' || *p == '\t') ++p;
  char* fin = nullptr;
  errno = 0;
  const long long v = std::strtoll(p, &fin, 10);
  if (fin == p || errno == ERANGE) return std::nullopt;
  while (*fin == ' ' || *fin == '\t' || *fin == '\n') ++fin;
  if (*fin != '\0') return std::nullopt;
  return static_cast<int64_t>(v);
}

bool LectorKernel::existe(const std::string& ruta) const {
  struct stat st {};
  return ::stat(completa(ruta).c_str(), &st) == 0;
}

std::vector<std::string> LectorKernel::entradas(const std::string& ruta) const {
  std::vector<std::string> nombres;
  DIR* d = ::opendir(completa(ruta).c_str());
  if (!d) return nombres;
  while (const dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (n != "." && n != "..") nombres.push_back(n);
  }
  ::closedir(d);
  return nombres;
}
