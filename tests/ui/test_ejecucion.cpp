// Whole runs through the real main window against the scripted loopback server: the start
// button drives the run controller, the workers hand the readout over to the UI thread, and
// the closing message is dismissed as a user would.
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <functional>

#include "ejecutor_qt.h"
#include "estado_test.h"
#include "instruments/glass_button.h"
#include "instruments/needle_gauge.h"
#include "instruments/scope_graph.h"
#include "instruments/seven_segment.h"
#include "instruments/text_progress_bar.h"
#include "servidor_guion.h"
#include "tform1.h"

namespace {

// Serves a file of `tam` bytes to every HEAD and GET, in ten pieces 50 ms apart (a run lasts
// long enough for the prober to see it); with `lento` a GET trickles a byte every 100 ms after
// the first hundredth of the body, until the client goes.
struct Servidor {
  int64_t tam;
  bool lento;
  ServidorGuion s;
  Servidor(int64_t t, bool l)
      : tam(t), lento(l), s([this](Conexion& c) {
          for (;;) {
            const std::string p = c.leePeticion();
            if (p.empty()) return;
            c.envia(respuesta(200, "Content-Length: " + std::to_string(tam) + "\r\n"));
            if (p.rfind("GET", 0) != 0) continue;
            if (lento) {
              c.enviaCuerpo(tam / 100);
              while (c.enviaCuerpo(1)) c.espera(100);
              return;
            }
            for (int i = 0; i < 10; ++i) {
              c.enviaCuerpo(tam / 10);
              c.espera(50);
            }
          }
        }) {}
  std::string url() const { return s.base() + "/speed-test/download.bin"; }
};

// Answers every message box as it appears and lets the test act while the run is going.
struct Usuario {
  QStringList titulos;
  QStringList textos;
  std::function<void()> duranteLaCarrera;  // once, when the cancel caption first shows
  bool visto = false;
  QTimer sondeo;
  explicit Usuario(TForm1& f) {
    QObject::connect(&sondeo, &QTimer::timeout, [this, &f] {
      if (!visto && f.cxButton2->text() == QStringLiteral("Cancelar Test de Velocidad")) {
        visto = true;
        if (duranteLaCarrera) duranteLaCarrera();
      }
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* caja = qobject_cast<QMessageBox*>(w);
        if (!caja || !caja->isVisible()) continue;
        titulos << caja->windowTitle();
        textos << caja->text();
        caja->button(QMessageBox::Ok)->click();
      }
    });
    sondeo.start(10);
  }
};

struct Banco {
  EstadoTest estado;
  EjecutorQt ejecutor;
  TForm1 form{estado, ejecutor};
  Banco(const std::string& url) {
    estado.urltest = url;
    estado.servidorconfirmado = 3;  // a plain-HTTP row
    form.show();
  }
};

}  // namespace

class TestEjecucion : public QObject {
  Q_OBJECT

 private slots:
  void carreraCompleta_data();
  void carreraCompleta();
  void cancelarConElMismoBoton();
  void cerrarDuranteLaCarrera();
};

void TestEjecucion::carreraCompleta_data() {
  QTest::addColumn<int>("modo");
  QTest::newRow("one download") << 0;
  QTest::newRow("five downloads") << 1;
}

void TestEjecucion::carreraCompleta() {
  QFETCH(int, modo);
  Servidor servidor(4'000'000, false);
  Banco b(servidor.url());
  b.form.cxRadioGroup2Items->button(modo)->setChecked(true);
  Usuario usuario(b.form);
  bool deshabilitados = false;
  usuario.duranteLaCarrera = [&] {
    deshabilitados = !b.form.cxButton1->isEnabled() && !b.form.cxRadioGroup2->isEnabled() &&
                     b.form.cxButton2->imageIndex() == 1 && b.form.VrScope1->isActive();
  };

  QTest::mouseClick(b.form.cxButton2, Qt::LeftButton);

  QVERIFY(usuario.visto);
  QVERIFY(deshabilitados);
  QCOMPARE(usuario.titulos, QStringList{QStringLiteral("Test de velocidad de descarga finalizado")});
  QVERIFY2(b.estado.vmaxima > 0, "the readout ran on the UI thread during the run");
  const QString pico = QString::number(b.estado.vmaxima);
  QVERIFY(
      usuario.textos[0].startsWith(QStringLiteral("La velocidad máxima del test de velocidad ha sido\nde ") +
                                   pico + QStringLiteral(" Kbps (")));
  QVERIFY(!b.estado.testencurso);
  // The window is back at rest.
  QCOMPARE(b.form.cxButton2->text(), QStringLiteral("Comenzar Test de Velocidad"));
  QCOMPARE(b.form.cxButton2->imageIndex(), 0);
  QVERIFY(b.form.cxButton1->isEnabled());
  QVERIFY(b.form.cxRadioGroup2->isEnabled());
  QVERIFY(!b.form.VrScope1->isActive());
  QVERIFY(!b.form.VrScope1->samples().empty());
  QCOMPARE(b.form.cxProgressBar1->text(), QStringLiteral("Progreso del test: 0%"));
  QCOMPARE(b.form.cxProgressBar1->position(), 0.0);
  QCOMPARE(b.form.dxGaugeControl1CircularScale1->value(), 0.0);
  QCOMPARE(b.form.dxGaugeControl1DigitalScale1->text(), QStringLiteral("0"));
  QCOMPARE(b.form.cxLabel3->text(), QStringLiteral("Hilo 1: 0 Kbps"));
  QCOMPARE(b.form.cxLabel7->text(), QStringLiteral("Hilo 5: 0 Kbps"));
}

void TestEjecucion::cancelarConElMismoBoton() {
  Servidor servidor(50'000'000, true);
  Banco b(servidor.url());
  Usuario usuario(b.form);
  // The second press is a nested call from inside the run's own wait loop.
  // Posted, not made from the prober's own slot: a timer is not re-entered, so the prober
  // could not dismiss the message that the press brings up.
  usuario.duranteLaCarrera = [&] {
    QTimer::singleShot(0, &b.form, [&] { QTest::mouseClick(b.form.cxButton2, Qt::LeftButton); });
  };

  QTest::mouseClick(b.form.cxButton2, Qt::LeftButton);

  QCOMPARE(usuario.titulos, (QStringList{QStringLiteral("Test de velocidad cancelado"),
                                         QStringLiteral("Test de velocidad de descarga finalizado")}));
  QVERIFY(!b.estado.testencurso);
  QVERIFY(b.estado.testcancelado);
  QCOMPARE(b.form.cxButton2->text(), QStringLiteral("Comenzar Test de Velocidad"));
}

void TestEjecucion::cerrarDuranteLaCarrera() {
  Servidor servidor(4'000'000, false);
  Banco b(servidor.url());
  QSignalSpy cerrada(&b.form, &TForm1::cerrada);
  Usuario usuario(b.form);
  bool sigueAbierta = false;
  usuario.duranteLaCarrera = [&] {
    b.form.close();
    sigueAbierta = b.form.isVisible();
  };

  QTest::mouseClick(b.form.cxButton2, Qt::LeftButton);

  // The close waited for the run: the run ended with its message, then the window closed.
  QVERIFY(sigueAbierta);
  QCOMPARE(usuario.titulos, QStringList{QStringLiteral("Test de velocidad de descarga finalizado")});
  QVERIFY(!b.form.isVisible());
  QCOMPARE(cerrada.count(), 1);
}

QTEST_MAIN(TestEjecucion)
#include "test_ejecucion.moc"
