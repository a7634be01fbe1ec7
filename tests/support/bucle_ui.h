#pragma once
// A stand-in for the UI thread's event loop in engine tests: the thread that calls
// procesaUnEvento() is "the UI thread"; workers hand it functions and wait for them.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "ejecutor_ui.h"

class BucleUi : public EjecutorUi {
 public:
  void ejecutaYEspera(const std::function<void()>& f) override;
  void despierta() override;

  // Queues a function for the UI thread without waiting (a user's click, say).
  void publica(std::function<void()> f);
  // Runs one queued function, or sleeps until one arrives or despierta() is called.
  void procesaUnEvento();

  int despertares() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> cola_;
  bool despertado_ = false;
  int despertares_ = 0;
};
