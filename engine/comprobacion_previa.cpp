#include "comprobacion_previa.h"

#include <exception>

#include "http/http_client.h"
#include "http/transport.h"

namespace {
constexpr int32_t kTimeoutMs = 5000;
}

ComprobacionPrevia::ComprobacionPrevia(Entorno entorno) : entorno_(std::move(entorno)) {}

ComprobacionPrevia::~ComprobacionPrevia() {
  if (hilo_.joinable()) hilo_.join();
}

void ComprobacionPrevia::Start() {
  hilo_ = std::thread([this] {
    comprueba();
    terminada_ = true;
    if (entorno_.alTerminar) entorno_.alTerminar();
  });
}

void ComprobacionPrevia::Abandona() {
  // The flag first: a client made after this point is disconnected by the thread itself.
  abandonada_ = true;
  std::lock_guard lock(mutex_);
  if (web_) web_->Disconnect();
}

void ComprobacionPrevia::comprueba() {
  try {
    HttpClient web;
    {
      std::lock_guard lock(mutex_);
      web_ = &web;
      if (abandonada_) web.Disconnect();
    }
    PlainTransport io;
    TlsTransport iossl(entorno_.caBundle);
    for (Transport* t : {static_cast<Transport*>(&io), static_cast<Transport*>(&iossl)}) {
      t->ConnectTimeout = kTimeoutMs;
      t->ReadTimeout = kTimeoutMs;
    }
    web.setTransport(entorno_.tls ? static_cast<Transport*>(&iossl) : static_cast<Transport*>(&io));
    try {
      web.Head(entorno_.url);
      conexion_ = {web.HandshakeMicros(), web.PeerAddress(), web.PeerPort()};
      superada_ = true;
    } catch (const std::exception&) {
      // Any failure of the request is a failed check; what failed is not shown.
    }
    std::lock_guard lock(mutex_);
    web_ = nullptr;
  } catch (const std::exception&) {
    // The client could not even be made (out of memory): a failed check as well.
  }
}
