#pragma once
// The hand-over from worker threads to the UI thread, installed by the UI.

#include <functional>

class EjecutorUi {
 public:
  virtual ~EjecutorUi() = default;
  // Called on a worker thread: runs f on the UI thread and returns once it has run. An
  // exception thrown by f is rethrown here, on the worker's thread.
  virtual void ejecutaYEspera(const std::function<void()>& f) = 0;
  // Called from any thread: makes a UI thread that sleeps in VistaTest::procesaUnEvento wake.
  virtual void despierta() = 0;
};
