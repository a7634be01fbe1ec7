#pragma once
// A growable in-memory byte stream with a position: the scratch space a download's body is
// written into. Nobody reads it back.

#include <cstddef>
#include <cstdint>
#include <vector>

class MemorySink {
 public:
  MemorySink();
  ~MemorySink();
  MemorySink(const MemorySink&) = delete;
  MemorySink& operator=(const MemorySink&) = delete;

  void setSize(std::size_t size) { data_.resize(size); }
  std::size_t size() const { return data_.size(); }
  std::size_t position() const { return position_; }
  void seek(std::size_t position) { position_ = position; }
  // Writes at the position and advances it, growing the stream when needed.
  void write(const char* bytes, std::size_t n);

  static int64_t alive();

 private:
  std::vector<char> data_;
  std::size_t position_ = 0;
};
