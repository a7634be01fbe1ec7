#include "cargador_mapa.h"

#include <dlfcn.h>
#include <elf.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstring>

namespace {

// Whether the file holds every byte its ELF headers say it has. The dynamic loader maps a
// module's segments and reads them without checking: a truncated module (a broken copy, a
// full disk) would kill the process with SIGBUS inside dlopen instead of failing there.
bool completo(const QString& ruta) {
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) return true;  // dlopen gives the reason
  const qint64 tamano = f.size();
  Elf64_Ehdr cabecera;
  if (f.read(reinterpret_cast<char*>(&cabecera), sizeof cabecera) != sizeof cabecera) return false;
  // Not ELF, or of another class: dlopen refuses it by itself, with a reason.
  if (std::memcmp(cabecera.e_ident, ELFMAG, SELFMAG) != 0 || cabecera.e_ident[EI_CLASS] != ELFCLASS64)
    return true;
  if (cabecera.e_phentsize != sizeof(Elf64_Phdr)) return false;
  const auto cabe = [tamano](quint64 desde, quint64 largo) {
    return desde <= quint64(tamano) && largo <= quint64(tamano) - desde;
  };
  if (!cabe(cabecera.e_phoff, quint64(cabecera.e_phnum) * sizeof(Elf64_Phdr))) return false;
  if (!cabe(cabecera.e_shoff, quint64(cabecera.e_shnum) * cabecera.e_shentsize)) return false;
  if (!f.seek(qint64(cabecera.e_phoff))) return false;
  for (int i = 0; i < cabecera.e_phnum; ++i) {
    Elf64_Phdr segmento;
    if (f.read(reinterpret_cast<char*>(&segmento), sizeof segmento) != sizeof segmento) return false;
    if (!cabe(segmento.p_offset, segmento.p_filesz)) return false;
  }
  return true;
}

}  // namespace

QString carpetaModulos() {
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                         QStringLiteral(ZARVEL_MODULOS_DESDE_PROGRAMA));
}

CreaMapa cargaModuloMapa(const QString& carpeta, QString& error) {
  const QString ruta = carpeta + QLatin1Char('/') + QLatin1String(kModuloMapa);
  if (!completo(ruta)) {
    error = ruta + QStringLiteral(": incompleto");
    return nullptr;
  }
  // Its own symbols stay its own (RTLD_LOCAL), and all of them are bound now, so that a
  // damaged module fails here and not at some later call.
  void* modulo = ::dlopen(QFile::encodeName(ruta).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!modulo) {
    error = QString::fromLocal8Bit(::dlerror());
    return nullptr;
  }
  auto* crea = reinterpret_cast<CreaMapa>(::dlsym(modulo, kFuncionCreaMapa));
  if (!crea) {
    error = QString::fromLocal8Bit(::dlerror());
    return nullptr;
  }
  // Never closed, not even on that failure: its initialisers may have registered things
  // with Qt (resources, types) that must outlive it, and the windows it makes live to the end.
  return crea;
}
