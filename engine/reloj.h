#pragma once
// The engine's clock: monotonic milliseconds, 64-bit, so it neither wraps nor jumps with
// the wall clock.

#include <chrono>
#include <cstdint>

inline int64_t ahoraMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
