// Whole runs through the real main window against the scripted loopback server: the start
// button drives the run controller, the workers hand the readout over to the UI thread, the
// instruments are read in the middle of the run, and the closing message is dismissed as a
// user would.
#include <QButtonGroup>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <functional>
#include <vector>

#include "contesta_cajas.h"
#include "ejecutor_qt.h"
#include "estado_test.h"
#include "hito.h"
#include "instruments/glass_button.h"
#include "instruments/needle_gauge.h"
#include "instruments/scope_graph.h"
#include "instruments/seven_segment.h"
#include "instruments/text_progress_bar.h"
#include "servidor_guion.h"
#include "sirve_fichero.h"
#include "tform1.h"

namespace {

// Serves a file of `tam` bytes to every HEAD and GET. A GET's body comes in 20 pieces, each
// once the client has read the one before, so that each is a receive of its own (the readout
// runs on every fourth), the first eight 50 ms apart: a rate shows only once a download has
// run a quarter of a second. After 8 pieces the server holds the rest until the test has seen
// the run (`vista`, 10 s at most): the run lasts at least until then, with a steady rate
// meanwhile.
// With `lento` a GET trickles a byte every 100 ms after the first hundredth of the body, until
// the client goes.
struct Servidor {
  int64_t tam;
  bool lento;
  Hito vista;
  ServidorGuion s;
  Servidor(int64_t t, bool l)
      : tam(t),
        lento(l),
        s(sirveFichero({.tam = t, .trozos = 20, .aparte = !l, .antesDelTrozo = [this](Conexion& c, int i) {
                          if (lento) {
                            c.enviaCuerpo(tam / 100);
                            while (c.enviaCuerpo(1)) c.espera(100);
                            return false;
                          }
                          if (i == 8) vista.espera(std::chrono::seconds(10));
                          if (i < 8) c.espera(50);
                          return true;
                        }})) {}
  std::string url() const { return s.base() + "/speed-test/download.bin"; }
};

// What the instruments show at one moment of a run.
struct Lectura {
  double aguja;         // needle, Mbit/s
  qint64 display;       // seven-segment display, kbit/s
  qint64 sumaLineas;    // the rates on the mode's lines, kbit/s
  double barra;         // progress bar position
  QString textoBarra;   // progress bar text
  int32_t muestra = 0;  // the graph's latest sample, Mbit/s
};

Lectura lee(TForm1& f) {
  Lectura l{f.dxGaugeControl1CircularScale1->value(), f.dxGaugeControl1DigitalScale1->text().toLongLong(), 0,
            f.cxProgressBar1->position(), f.cxProgressBar1->text()};
  const int lineas = f.modoTest() == 1 ? 5 : 1;
  QLabel* etiquetas[] = {f.cxLabel3, f.cxLabel4, f.cxLabel5, f.cxLabel6, f.cxLabel7};
  static const QRegularExpression tasa(QStringLiteral("^Hilo [1-5]: ([0-9]+) Kbps$"));
  for (int i = 0; i < lineas; ++i) {
    const auto m = tasa.match(etiquetas[i]->text());
    l.sumaLineas += m.hasMatch() ? m.captured(1).toLongLong() : -1'000'000'000;
  }
  if (!f.VrScope1->samples().empty()) l.muestra = f.VrScope1->samples().back();
  return l;
}

// Answers every message box as it appears, reads the instruments while the run is going,
// and lets the test act then. Once the graph's own latest sample shows the needle's non-zero
// value, it marks `vista` (when given).
struct Usuario {
  QStringList titulos;
  QStringList textos;
  std::function<void()> duranteLaCarrera;  // once, when the cancel caption first shows
  bool visto = false;
  std::vector<Lectura> lecturas;  // every read while the cancel caption shows
  Hito* vista = nullptr;
  ContestaCajas cajas{[this](QMessageBox& caja) {
                        titulos << caja.windowTitle();
                        textos << caja.text();
                      },
                      10};
  QTimer sondeo;
  explicit Usuario(TForm1& f) {
    QObject::connect(&sondeo, &QTimer::timeout, [this, &f] {
      if (f.cxButton2->text() == QStringLiteral("Cancelar Test de Velocidad")) {
        lecturas.push_back(lee(f));
        const Lectura& l = lecturas.back();
        if (vista && l.aguja > 0 && l.muestra == l.aguja) vista->marca();
      }
      if (!visto && f.cxButton2->text() == QStringLiteral("Cancelar Test de Velocidad")) {
        visto = true;
        if (duranteLaCarrera) duranteLaCarrera();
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
  void ventanaVivaDuranteLaComprobacion_data();
  void ventanaVivaDuranteLaComprobacion();
  void cerrarDuranteLaComprobacion();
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
  usuario.vista = &servidor.vista;
  bool deshabilitados = false;
  usuario.duranteLaCarrera = [&] {
    deshabilitados = !b.form.cxButton1->isEnabled() && !b.form.cxRadioGroup2->isEnabled() &&
                     b.form.cxButton2->imageIndex() == 1 && b.form.VrScope1->isActive();
  };

  QTest::mouseClick(b.form.cxButton2, Qt::LeftButton);

  QVERIFY(usuario.visto);
  QVERIFY(deshabilitados);
  // In the middle of the run the instruments show one readout, all of them: the needle is
  // the display's Mbit/s (up to the scale's end), the bar's text is its position; and the
  // graph, sampling by itself, reached the needle's value. (The display is what the link
  // carries now, a download's line its mean since its request: they need not agree.)
  bool enMarcha = false;
  for (const Lectura& l : usuario.lecturas) {
    QCOMPARE(l.aguja, static_cast<double>(std::min<qint64>(l.display / 1000, 1000)));
    QCOMPARE(l.textoBarra, QStringLiteral("Progreso del test: %1%").arg(l.barra));
    QVERIFY2(l.sumaLineas >= 0, "a line of the mode without its rate");
    enMarcha = enMarcha || (l.display > 0 && l.aguja > 0 && l.barra > 0 && l.muestra > 0);
  }
  QVERIFY2(enMarcha, "no reading in the middle of the run showed a rate and some progress");
  QVERIFY2(servidor.vista.alcanzado(), "the graph never sampled the needle's non-zero value");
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
  usuario.vista = &servidor.vista;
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

// A server that keeps the check waiting: its first request (the check's HEAD) is held,
// which it reports (`retenida`); with `demoraMs` >= 0 it is answered that long after the
// test has acted on it (`actuado`, 10 s at most), with -1 never (the client's 5 s read
// time-out ends it). Every other request is served a file of 100,000 bytes at once.
struct ServidorLento {
  int demoraMs;
  std::atomic<bool> primera{true};
  Hito retenida, actuado;
  ServidorGuion s;
  explicit ServidorLento(int demora)
      : demoraMs(demora),
        s(sirveFichero({.tam = 100000, .antesDeResponder = [this](Conexion& c, const std::string&) {
                          if (!primera.exchange(false)) return true;
                          retenida.marca();
                          if (demoraMs < 0) return c.esperaCierre(), false;
                          actuado.espera(std::chrono::seconds(10));
                          c.espera(demoraMs);
                          return true;
                        }})) {}
  std::string url() const { return s.base() + "/speed-test/download.bin"; }
};

void TestEjecucion::ventanaVivaDuranteLaComprobacion_data() {
  QTest::addColumn<int>("demoraMs");
  QTest::addColumn<QStringList>("titulos");
  QTest::newRow("slow answer, then the run")
      << 2000 << QStringList{QStringLiteral("Test de velocidad de descarga finalizado")};
  QTest::newRow("no answer: read time-out")
      << -1 << QStringList{QStringLiteral("Fallo en servidor de velocidad")};
}

void TestEjecucion::ventanaVivaDuranteLaComprobacion() {
  QFETCH(int, demoraMs);
  QFETCH(QStringList, titulos);
  ServidorLento servidor(demoraMs);
  Banco b(servidor.url());
  b.form.cxRadioGroup2Items->button(0)->setChecked(true);
  Usuario usuario(b.form);

  QWidget mapa;
  b.form.setVentanaMapa(&mapa);

  // Ticks of a timer on the UI thread during the check: a blocked thread shows as one long
  // gap. A press of the button in the middle of the check, once the server holds its
  // answer, must change nothing; nor may the mode or the server, whose controls are locked
  // from the start of the check.
  QElapsedTimer reloj;
  qint64 anterior = -1, hueco = 0;
  bool pulsado = false, bloqueados = false;
  QTimer pulso;
  QObject::connect(&pulso, &QTimer::timeout, [&] {
    const qint64 t = reloj.elapsed();
    if (anterior >= 0) hueco = std::max(hueco, t - anterior);
    anterior = t;
    if (!pulsado && servidor.retenida.alcanzado()) {
      pulsado = true;
      bloqueados = !b.form.cxButton1->isEnabled() && !b.form.cxRadioGroup2->isEnabled() &&
                   b.form.cxButton2->isEnabled();
      QTest::mouseClick(b.form.cxButton2, Qt::LeftButton);
      QTest::mouseClick(b.form.cxRadioGroup2Item1, Qt::LeftButton);
      QTest::mouseClick(b.form.cxButton1, Qt::LeftButton);
      servidor.actuado.marca();
    }
  });
  reloj.start();
  pulso.start(20);
  QTest::mouseClick(b.form.cxButton2, Qt::LeftButton);
  const qint64 duracion = reloj.elapsed();
  pulso.stop();

  QVERIFY2(pulsado, "the UI thread served no events while the server held the check");
  QVERIFY2(duracion > 1500, "the check was as slow as the server");
  // Generous for a loaded machine, far below the check's own length.
  QVERIFY2(hueco < 1000, qPrintable(QStringLiteral("UI thread stood still for %1 ms").arg(hueco)));
  QCOMPARE(usuario.titulos, titulos);
  QVERIFY(!b.estado.testcancelado);
  QVERIFY(!b.estado.testencurso);
  QCOMPARE(b.form.cxButton2->text(), QStringLiteral("Comenzar Test de Velocidad"));
  QVERIFY2(bloqueados, "the mode or the server button could be used during the check");
  QCOMPARE(b.form.modoTest(), 0);
  QVERIFY(!mapa.isVisible());
  // The run, if any, was what the window showed: one download (check, size, file).
  if (demoraMs >= 0) QCOMPARE(servidor.s.peticiones().size(), std::size_t(3));
  // After the run, or the failed check, both can be used again.
  QVERIFY(b.form.cxButton1->isEnabled());
  QVERIFY(b.form.cxRadioGroup2->isEnabled());
}

void TestEjecucion::cerrarDuranteLaComprobacion() {
  ServidorLento servidor(-1);
  Banco b(servidor.url());
  QSignalSpy cerrada(&b.form, &TForm1::cerrada);
  Usuario usuario(b.form);
  // Closed once the server holds the check's request.
  QElapsedTimer reloj;
  bool bloqueados = false;
  QTimer cierre;
  QObject::connect(&cierre, &QTimer::timeout, [&] {
    if (reloj.isValid() || !servidor.retenida.alcanzado()) return;
    bloqueados = !b.form.cxButton1->isEnabled() && !b.form.cxRadioGroup2->isEnabled();
    reloj.start();
    b.form.close();
  });
  cierre.start(10);
  QTest::mouseClick(b.form.cxButton2, Qt::LeftButton);
  cierre.stop();

  // The check was given up at once, without its failure message, and the window closed.
  QVERIFY(reloj.isValid());
  QVERIFY2(reloj.elapsed() < 2000, "the close waited for the check's time-out");
  QVERIFY(usuario.titulos.isEmpty());
  QVERIFY(!b.form.isVisible());
  QCOMPARE(cerrada.count(), 1);
  // Locked for the check, and unlocked when it was given up.
  QVERIFY(bloqueados);
  QVERIFY(b.form.cxButton1->isEnabled());
  QVERIFY(b.form.cxRadioGroup2->isEnabled());
}

QTEST_MAIN(TestEjecucion)
#include "test_ejecucion.moc"
