#include "espera_pagina.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>
#include <memory>

QVariant js(QWebEnginePage* page, const QString& script) {
  // Shared with the callback, which may still arrive after a time-out.
  struct Resultado {
    QVariant valor;
    bool listo = false;
    QEventLoop bucle;
  };
  auto r = std::make_shared<Resultado>();
  page->runJavaScript(script, [r](const QVariant& v) {
    r->valor = v;
    r->listo = true;
    r->bucle.quit();
  });
  QTimer::singleShot(kEsperaMs, &r->bucle, &QEventLoop::quit);
  if (!r->listo) r->bucle.exec();
  return r->valor;
}

bool esperaHasta(const std::function<bool()>& cond, int ms) {
  QElapsedTimer reloj;
  reloj.start();
  while (!cond()) {
    if (reloj.elapsed() > ms) return false;
    dejaCorrer(50);
  }
  return true;
}

void dejaCorrer(int ms) {
  QEventLoop bucle;
  QTimer::singleShot(ms, &bucle, &QEventLoop::quit);
  bucle.exec();
}
