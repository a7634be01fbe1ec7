#pragma once
// Moments of a run that its threads share: the workers set them, the latency probe and the
// extended test read them. Lock-free; one object per run, owned by the run controller.

#include <atomic>
#include <cstdint>

struct MarcasRun {
  // The run's first body byte, of any download, on the run's clock; -1 before it.
  std::atomic<int64_t> primerByteMs{-1};

  // The first caller's time stands.
  void anotaPrimerByte(int64_t ms) {
    int64_t nada = -1;
    primerByteMs.compare_exchange_strong(nada, ms, std::memory_order_acq_rel);
  }
};
