// The instruments on their own: the gauge's and the progress bar's ranges, and the scrolling
// graph's sampling, clamping, scrolling and clearing, down to the pixels it paints.
#include <QImage>
#include <QtTest>

#include "instruments/needle_gauge.h"
#include "instruments/scope_graph.h"
#include "instruments/seven_segment.h"
#include "instruments/text_progress_bar.h"

class TestInstrumentos : public QObject {
  Q_OBJECT

 private slots:
  void gaugeSeSujetaALaEscala_data();
  void gaugeSeSujetaALaEscala();
  void barraDeProgreso();
  void display();
  void graficaMuestreaYSujeta_data();
  void graficaMuestreaYSujeta();
  void graficaDesplazaYLimpia();
  void graficaPintaLaMuestraNuevaALaDerecha();
  void graficaActivaPideMuestras();
};

void TestInstrumentos::gaugeSeSujetaALaEscala_data() {
  QTest::addColumn<double>("valor");
  QTest::addColumn<double>("aguja");
  QTest::newRow("below") << -5.0 << 0.0;
  QTest::newRow("zero") << 0.0 << 0.0;
  QTest::newRow("inside") << 512.5 << 512.5;
  QTest::newRow("top") << 1000.0 << 1000.0;
  QTest::newRow("above") << 48213.0 << 1000.0;
}

void TestInstrumentos::gaugeSeSujetaALaEscala() {
  QFETCH(double, valor);
  QFETCH(double, aguja);
  NeedleGauge g;
  g.setValue(valor);
  QCOMPARE(g.value(), aguja);  // set at once: no animation
}

void TestInstrumentos::barraDeProgreso() {
  TextProgressBar b;
  b.setText(QStringLiteral("Progreso del test: 150%"));
  b.setPosition(150);
  QCOMPARE(b.position(), 100.0);
  b.setPosition(-3);
  QCOMPARE(b.position(), 0.0);
  QCOMPARE(b.text(), QStringLiteral("Progreso del test: 150%"));
}

void TestInstrumentos::display() {
  SevenSegmentDisplay d;
  d.setText(QStringLiteral("1234567890"));
  QCOMPARE(d.text(), QStringLiteral("1234567890"));
}

void TestInstrumentos::graficaMuestreaYSujeta_data() {
  QTest::addColumn<int>("muestra");
  QTest::addColumn<int>("guardada");
  QTest::newRow("negative") << -1 << 0;
  QTest::newRow("zero") << 0 << 0;
  QTest::newRow("inside") << 48 << 48;
  QTest::newRow("top") << 1000 << 1000;
  QTest::newRow("above") << 1001 << 1000;
}

void TestInstrumentos::graficaMuestreaYSujeta() {
  QFETCH(int, muestra);
  QFETCH(int, guardada);
  ScopeGraph g;
  g.resize(308, 122);
  int canal = -1;
  g.setNeedData([&](int32_t c, int32_t& v) {
    canal = c;
    v = muestra;
  });
  g.tick();
  QCOMPARE(canal, 0);
  QCOMPARE(g.samples().size(), size_t{1});
  QCOMPARE(g.samples().back(), guardada);
}

void TestInstrumentos::graficaDesplazaYLimpia() {
  ScopeGraph g;
  g.resize(308, 122);
  int siguiente = 0;
  g.setNeedData([&](int32_t, int32_t& v) { v = siguiente++; });
  for (int i = 0; i < 400; ++i) g.tick();
  // One sample per pixel: the oldest ones have scrolled out on the left.
  QCOMPARE(g.samples().size(), size_t{308});
  QCOMPARE(g.samples().front(), 400 - 308);
  QCOMPARE(g.samples().back(), 399);
  QCOMPARE(g.gridPhase(), 400 % ScopeGraph::kGridStep);
  g.clear();
  QVERIFY(g.samples().empty());
  QCOMPARE(g.gridPhase(), 0);
}

void TestInstrumentos::graficaPintaLaMuestraNuevaALaDerecha() {
  ScopeGraph g;
  g.resize(308, 122);
  g.setStyle(ScopeGraph::Style::Bar);
  int valor = 0;
  g.setNeedData([&](int32_t, int32_t& v) { v = valor; });
  for (int i = 0; i < 20; ++i) g.tick();
  valor = 500;
  g.tick();
  const QImage img = g.grab().toImage();
  const int yMedio = 121 - 500 * 120 / 1000;
  const auto rojo = [&](int x, int y) {
    const QColor c = img.pixelColor(x, y);
    return c.red() > 180 && c.green() < 80 && c.blue() < 80;
  };
  // The newest sample (500) at the right edge; the older zeros further left on the bottom.
  QVERIFY(rojo(306, yMedio));
  QVERIFY(!rojo(290, yMedio));
  QVERIFY(rojo(290, 120) || rojo(290, 121));
  // White background, grey grid: 21 samples moved the vertical lines 6 pixels left.
  QCOMPARE(img.pixelColor(100, 7), QColor(Qt::white));
  const int x = 307 - 21 % ScopeGraph::kGridStep;
  QVERIFY(img.pixelColor(x, 7) != QColor(Qt::white));
  QCOMPARE(img.pixelColor(x - 1, 7), QColor(Qt::white));
}

void TestInstrumentos::graficaActivaPideMuestras() {
  ScopeGraph g;
  g.resize(308, 122);
  int pedidas = 0;
  g.setNeedData([&](int32_t, int32_t& v) {
    ++pedidas;
    v = 1;
  });
  QVERIFY(!g.isActive());
  g.setActive(true);
  QTRY_VERIFY(pedidas >= 3);
  g.setActive(false);
  const int alParar = pedidas;
  QTest::qWait(50);
  QCOMPARE(pedidas, alParar);
}

QTEST_MAIN(TestInstrumentos)
#include "test_instrumentos.moc"
