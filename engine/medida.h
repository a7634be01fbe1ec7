#pragma once
// Measurement maths of a download, in one place: rates in kbit/s (bits per millisecond,
// 1 kbit = 1000 bits) and progress in whole percent, both as signed 64-bit integer
// divisions truncating toward zero.

#include <cstdint>

// Mean rate of `bytes` received in `ms` milliseconds. When no time has passed (or the
// clock went backwards) there is no rate to compute, and the previous one is kept.
constexpr int64_t tasaKbps(int64_t bytes, int64_t ms, int64_t anterior) {
  return ms > 0 ? bytes * 8 / ms : anterior;
}

// Share of a file of `tam` bytes that `bytes` make up, not clamped (a longer answer gives
// more than 100). A size of 0, or none announced (-1 or any negative), gives 0.
constexpr int64_t porcentaje(int64_t bytes, int64_t tam) {
  return tam > 0 ? bytes * 100 / tam : 0;
}
