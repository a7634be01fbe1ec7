#include "transport.h"

#include <atomic>

namespace {
std::atomic<int64_t> g_alive{0};
}

Transport::Transport() {
  ++g_alive;
}
Transport::~Transport() {
  --g_alive;
}
int64_t Transport::alive() {
  return g_alive.load();
}
