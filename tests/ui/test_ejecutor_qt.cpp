// The workers' hand-over over Qt's event loop: runs on the UI thread, waits, carries an
// exception back, does not deadlock when the UI thread calls it, and wakes a sleeping loop.
#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "ejecutor_qt.h"

class TestEjecutorQt : public QObject {
  Q_OBJECT

 private slots:
  void ejecutaEnElHiloDeLaInterfaz();
  void relanzaLaExcepcionEnElTrabajador();
  void desdeElHiloDeLaInterfazNoSeBloquea();
  void despiertaUnBucleDormido();
};

void TestEjecutorQt::ejecutaEnElHiloDeLaInterfaz() {
  EjecutorQt e;
  QThread* donde = nullptr;
  std::atomic<bool> devuelto{false};
  bool hechoAlDevolver = false;
  bool hecho = false;
  std::thread trabajador([&] {
    e.ejecutaYEspera([&] {
      donde = QThread::currentThread();
      hecho = true;
    });
    hechoAlDevolver = hecho;
    devuelto = true;
  });
  QTRY_VERIFY(devuelto.load());
  trabajador.join();
  QCOMPARE(donde, QThread::currentThread());
  QVERIFY(hechoAlDevolver);
}

void TestEjecutorQt::relanzaLaExcepcionEnElTrabajador() {
  EjecutorQt e;
  std::atomic<bool> devuelto{false};
  std::string capturada;
  std::thread trabajador([&] {
    try {
      e.ejecutaYEspera([] { throw std::runtime_error("fallo en la interfaz"); });
    } catch (const std::runtime_error& err) {
      capturada = err.what();
    }
    devuelto = true;
  });
  QTRY_VERIFY(devuelto.load());
  trabajador.join();
  QCOMPARE(capturada, std::string("fallo en la interfaz"));
}

void TestEjecutorQt::desdeElHiloDeLaInterfazNoSeBloquea() {
  EjecutorQt e;
  int veces = 0;
  e.ejecutaYEspera([&] { ++veces; });
  QCOMPARE(veces, 1);
  QVERIFY_THROWS_EXCEPTION(std::logic_error, e.ejecutaYEspera([] { throw std::logic_error("x"); }));
}

void TestEjecutorQt::despiertaUnBucleDormido() {
  EjecutorQt e;
  std::atomic<bool> listo{false};
  // A watchdog so that a lost wake-up fails the test instead of hanging it.
  bool vencido = false;
  QTimer perro;
  perro.setSingleShot(true);
  QObject::connect(&perro, &QTimer::timeout, [&] { vencido = true; });
  perro.start(20000);
  std::thread trabajador([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    listo = true;
    e.despierta();
  });
  while (!listo.load() && !vencido) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  trabajador.join();
  QVERIFY(!vencido);
}

QTEST_MAIN(TestEjecutorQt)
#include "test_ejecutor_qt.moc"
