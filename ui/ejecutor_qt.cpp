#include "ejecutor_qt.h"

#include <QAbstractEventDispatcher>
#include <QThread>
#include <exception>

EjecutorQt::EjecutorQt() : hilo_(QThread::currentThread()) {}

void EjecutorQt::ejecutaYEspera(const std::function<void()>& f) {
  if (QThread::currentThread() == hilo_) {
    // A blocking queued call to one's own thread would wait for itself forever.
    f();
    return;
  }
  // An exception must not cross Qt's event handling: caught there, thrown again here.
  std::exception_ptr error;
  QMetaObject::invokeMethod(
      &contexto_,
      [&] {
        try {
          f();
        } catch (...) {
          error = std::current_exception();
        }
      },
      Qt::BlockingQueuedConnection);
  if (error) std::rethrow_exception(error);
}

void EjecutorQt::despierta() {
  if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(hilo_)) d->wakeUp();
}
