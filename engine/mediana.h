#pragma once
// The median of a set of figures, as every figure of a run takes it: the middle one, or the
// mean of the middle two for an even count; `sinDato` when there is none.

#include <algorithm>
#include <cstddef>
#include <vector>

template <typename T>
T mediana(std::vector<T> v, T sinDato) {
  if (v.empty()) return sinDato;
  std::sort(v.begin(), v.end());
  const std::size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}
