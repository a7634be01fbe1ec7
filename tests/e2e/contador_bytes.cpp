// Counts the bytes that arrive on its standard input over time, for measuring a client's
// goodput in the end-to-end world (`curl -s URL | contador_bytes`). Prints "ms bytes"
// lines: the monotonic clock in milliseconds (CLOCK_MONOTONIC, shared by every process on
// the machine, so that counters of parallel downloads can be added up) and the bytes read
// so far; one line at the first read, then at most one every 10 ms, and one at the end.
//
//   contador_bytes

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

double ahoraMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

int main() {
  // A pipe of 1 MiB rather than 64 KiB: at a gigabit the writer then wakes us a sixteenth
  // as often, and the count is not limited by the pipe (no-op when stdin is not a pipe).
  fcntl(STDIN_FILENO, F_SETPIPE_SZ, 1 << 20);
  std::vector<char> buf(1 << 20);
  int64_t total = 0;
  double ultima = -1e9;
  for (;;) {
    const ssize_t r = read(STDIN_FILENO, buf.data(), buf.size());
    if (r <= 0) break;
    total += r;
    const double t = ahoraMs();
    if (t - ultima >= 10) {
      std::printf("%.3f %lld\n", t, static_cast<long long>(total));
      ultima = t;
    }
  }
  std::printf("%.3f %lld\n", ahoraMs(), static_cast<long long>(total));
  return 0;
}
