#include "memory_sink.h"

#include <atomic>
#include <cstring>

namespace {
std::atomic<int64_t> g_alive{0};
}

MemorySink::MemorySink() {
  ++g_alive;
}
MemorySink::~MemorySink() {
  --g_alive;
}
int64_t MemorySink::alive() {
  return g_alive.load();
}

void MemorySink::write(const char* bytes, std::size_t n) {
  if (position_ + n > data_.size()) data_.resize(position_ + n);
  std::memcpy(data_.data() + position_, bytes, n);
  position_ += n;
}
