#pragma once
// Watches this computer's side of a run: which interface carries it, at what rate that
// interface runs, and how busy the processor is. From the run's start to its end a thread
// of its own samples every `periodoMs` (the processor's counters, and the radio's rate on
// Wi-Fi, which moves with the signal), and once more at the end, when a wired card's speed
// is read. Reading procfs, sysfs and the Wi-Fi source takes well under a millisecond a
// sample and never touches the downloads' threads; nothing is written anywhere.
//
// Owned by whoever builds the run controller and handed to it through OpcionesRed; the
// controller calls empieza() and termina() on the UI thread, one run at a time. termina()
// joins the thread, which may wait for the last Wi-Fi reading (bounded by the source's own
// time-out).

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "lectura_enlace.h"

class EnlaceLocal {
 public:
  struct Fuentes {
    std::string raizSys = "/sys";
    std::string raizProc = "/proc";
    std::shared_ptr<FuenteWifi> wifi;  // none: the radio's rate stays unknown
    // The interface that carries traffic to a numeric address and port; empty: the
    // kernel's route and the interfaces' addresses say (interfaz_local.h).
    std::function<std::string(const std::string& direccion, int puerto)> interfaz;
    int64_t periodoMs = 500;
  };

  EnlaceLocal();  // the real system, without a Wi-Fi source
  explicit EnlaceLocal(Fuentes fuentes);
  ~EnlaceLocal();
  EnlaceLocal(const EnlaceLocal&) = delete;
  EnlaceLocal& operator=(const EnlaceLocal&) = delete;

  // The run has begun towards the server at `direccion` (numeric) and `puerto`. Returns at
  // once; the thread finds the interface.
  void empieza(const std::string& direccion, int puerto);
  // The run has ended: the last sample, then what the run found. Without empieza() before,
  // a reading that says it was not measured.
  LecturaEnlace termina();

 private:
  void bucle(const std::string& direccion, int puerto);
  // Waits up to `ms`; true when termina() has asked the thread to end.
  bool espera(int64_t ms);

  Fuentes fuentes_;
  std::mutex mutex_;
  std::condition_variable aviso_;
  bool parar_ = false;
  LecturaEnlace lectura_;  // written by the thread, read after it has been joined
  std::thread hilo_;
};
