#pragma once
// How busy the processor is, from two readings of procfs: each core's use between them
// (/proc/stat) and each of this program's threads' share of one core (/proc/self/task/*/
// stat). One core held at 100 % by the thread that decrypts a download, or by the one that
// paints the window, caps the run whatever the line could do; the average over all cores
// would hide it.

#include <cstdint>
#include <map>
#include <vector>

class LectorKernel;

struct TiemposCpu {
  struct Nucleo {
    int64_t ocupado = 0;  // clock ticks not idle nor waiting for I/O
    int64_t total = 0;    // all clock ticks
  };
  std::vector<Nucleo> nucleos;   // cpu0, cpu1, … in order
  std::map<int, int64_t> hilos;  // this program's threads: id → user + system ticks
};

// A reading of procfs under `proc` (/proc or a test's stand-in). Lines or files that do not
// parse are left out.
TiemposCpu leeTiemposCpu(const LectorKernel& proc);

struct UsoCpu {
  double nucleoMax = -1;  // the busiest core's use, %; -1 when it cannot be told
  double hiloMax = -1;    // the busiest thread's share of one core, %; -1 likewise
};

// The use between two readings. A thread's share is its ticks over the ticks that passed
// on one core (all cores' ticks over their number), so no clock is needed; threads not in
// both readings are left out.
UsoCpu usoEntre(const TiemposCpu& antes, const TiemposCpu& despues);
