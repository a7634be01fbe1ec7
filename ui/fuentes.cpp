#include "fuentes.h"

#include <QFile>
#include <QFontDatabase>

void cargaTahoma() {
  static bool cargada = false;
  if (cargada) return;
  cargada = true;
  for (const char* fichero : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}) {
    const QString ruta = QString::fromUtf8(fichero);
    if (QFile::exists(ruta)) QFontDatabase::addApplicationFont(ruta);
  }
}

QFont fuenteTahoma(int pixeles, bool negrita, bool cursiva) {
  QFont f(QStringLiteral("Tahoma"));
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(pixeles);
  f.setBold(negrita);
  f.setItalic(cursiva);
  return f;
}
