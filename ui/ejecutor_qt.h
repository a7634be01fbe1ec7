#pragma once
// The workers' hand-over to the UI thread over Qt's event loop. Built on the UI thread; the
// functions handed over run there, inside whatever event processing that thread is doing
// (the main loop, the run controller's wait loop, a message box's loop).

#include <QObject>

#include "ejecutor_ui.h"

class QThread;

class EjecutorQt : public EjecutorUi {
 public:
  EjecutorQt();

  // Blocks the calling worker until f has run on the UI thread. Called on the UI thread
  // itself, f just runs. Needs the UI thread to keep handling events until it returns.
  void ejecutaYEspera(const std::function<void()>& f) override;
  void despierta() override;

 private:
  QThread* hilo_;
  QObject contexto_;  // lives on the UI thread: the target of the queued calls
};
