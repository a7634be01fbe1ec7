#include "bucle_ui.h"

#include <exception>
#include <memory>

void BucleUi::ejecutaYEspera(const std::function<void()>& f) {
  struct Estado {
    std::mutex m;
    std::condition_variable cv;
    bool hecho = false;
    std::exception_ptr error;
  };
  auto estado = std::make_shared<Estado>();
  publica([estado, &f] {
    try {
      f();
    } catch (...) {
      estado->error = std::current_exception();
    }
    std::lock_guard l(estado->m);
    estado->hecho = true;
    estado->cv.notify_all();
  });
  std::unique_lock l(estado->m);
  estado->cv.wait(l, [&] { return estado->hecho; });
  if (estado->error) std::rethrow_exception(estado->error);
}

void BucleUi::despierta() {
  std::lock_guard l(mutex_);
  despertado_ = true;
  ++despertares_;
  cv_.notify_all();
}

void BucleUi::publica(std::function<void()> f) {
  std::lock_guard l(mutex_);
  cola_.push_back(std::move(f));
  cv_.notify_all();
}

void BucleUi::procesaUnEvento() {
  std::function<void()> f;
  {
    std::unique_lock l(mutex_);
    cv_.wait(l, [&] { return !cola_.empty() || despertado_; });
    despertado_ = false;
    if (cola_.empty()) return;
    f = std::move(cola_.front());
    cola_.pop_front();
  }
  f();
}

int BucleUi::despertares() const {
  std::lock_guard l(mutex_);
  return despertares_;
}
