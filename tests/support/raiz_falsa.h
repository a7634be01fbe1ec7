#pragma once
// A stand-in for /sys or /proc: a temporary folder the test fills with the files the kernel
// would show, removed with the object. Writes replace a file whole (a new file renamed into
// place), as a reader of the kernel's files never sees half a line.

#include <string>

class RaizFalsa {
 public:
  RaizFalsa();
  ~RaizFalsa();
  RaizFalsa(const RaizFalsa&) = delete;
  RaizFalsa& operator=(const RaizFalsa&) = delete;

  const std::string& ruta() const { return ruta_; }
  // Writes `texto` to `relativa`, making the folders on the way.
  void escribe(const std::string& relativa, const std::string& texto) const;
  // Makes the folder `relativa` (and those on the way).
  void carpeta(const std::string& relativa) const;

 private:
  std::string ruta_;
};
