#pragma once
// Measurement maths of a download, in one place: rates in kbit/s (bits per millisecond,
// 1 kbit = 1000 bits) and progress in whole percent, both as signed 64-bit integer
// divisions truncating toward zero. The run's peak is kept by RegistroTasa
// (registro_tasa.h); docs/medida.md says why the figures are taken as they are.

#include <cstdint>

// The shortest transfer time, in ms since the download request, over which a live rate is
// shown. Before it the first receives (a shaper's token bucket, the server's socket buffer)
// would be divided by a few milliseconds and read as many times the link's rate.
inline constexpr int64_t kBaseMinimaMs = 250;

// Mean rate of `bytes` received in `ms` milliseconds; 0 while `ms` is below kBaseMinimaMs
// (a clock that went backwards included).
constexpr int64_t tasaEnVivoKbps(int64_t bytes, int64_t ms) {
  return ms >= kBaseMinimaMs ? bytes * 8 / ms : 0;
}

// Share of a file of `tam` bytes that `bytes` make up, not clamped (a longer answer gives
// more than 100). A size of 0, or none announced (-1 or any negative), gives 0.
constexpr int64_t porcentaje(int64_t bytes, int64_t tam) {
  return tam > 0 ? bytes * 100 / tam : 0;
}
