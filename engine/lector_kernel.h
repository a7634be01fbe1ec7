#pragma once
// Reads the kernel's text files (sysfs, procfs) under a root that tests replace with a folder
// of their own. Nothing here throws: a file that is missing, unreadable or refuses to be read
// (sysfs answers EINVAL for the speed of a link that is down) is simply no answer, and the
// caller says "unknown" rather than a figure.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class LectorKernel {
 public:
  // `raiz` is "/sys", "/proc" or a test's stand-in for one of them.
  explicit LectorKernel(std::string raiz) : raiz_(std::move(raiz)) {}

  // The file's whole text; none when it cannot be read. `ruta` is relative to the root.
  std::optional<std::string> texto(const std::string& ruta) const;
  // The file's first line as a whole number (surrounding blanks allowed); none when it is
  // not one.
  std::optional<int64_t> entero(const std::string& ruta) const;
  // Whether the path exists (a file, a folder or a link that leads somewhere).
  bool existe(const std::string& ruta) const;
  // The names in a folder, in no order; empty when it cannot be listed.
  std::vector<std::string> entradas(const std::string& ruta) const;

 private:
  std::string completa(const std::string& ruta) const;

  std::string raiz_;
};
