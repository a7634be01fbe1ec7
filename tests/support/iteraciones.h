#pragma once
// How many times a long test repeats: the short form that ctest runs by default, or the
// count given in an environment variable (bench/fiabilidad sets them for the long forms).

#include <cstdlib>
#include <string>

inline int iteraciones(const char* variable, int porDefecto) {
  const char* v = std::getenv(variable);
  if (!v || !*v) return porDefecto;
  const int n = std::atoi(v);
  return n > 0 ? n : porDefecto;
}
