#include "raiz_falsa.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

RaizFalsa::RaizFalsa() {
  std::string plantilla = (std::filesystem::temp_directory_path() / "zarvel-raiz-XXXXXX").string();
  ruta_ = ::mkdtemp(plantilla.data()) ? plantilla : std::string();
}

RaizFalsa::~RaizFalsa() {
  std::error_code ec;
  if (!ruta_.empty()) std::filesystem::remove_all(ruta_, ec);
}

void RaizFalsa::carpeta(const std::string& relativa) const {
  std::filesystem::create_directories(std::filesystem::path(ruta_) / relativa);
}

void RaizFalsa::escribe(const std::string& relativa, const std::string& texto) const {
  const std::filesystem::path destino = std::filesystem::path(ruta_) / relativa;
  std::filesystem::create_directories(destino.parent_path());
  const std::filesystem::path nuevo = destino.string() + ".nuevo";
  std::ofstream(nuevo, std::ios::binary | std::ios::trunc) << texto;
  std::filesystem::rename(nuevo, destino);
}
