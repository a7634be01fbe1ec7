#pragma once
// Texts cross from the engine as UTF-8, where a carriage return is a line break.

#include <QString>
#include <string>

inline QString textoQt(const std::string& utf8) {
  QString s = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}
