// Loading the map window's module: the real one from the build tree gives its factory; a
// missing, foreign, truncated or factory-less file gives none and a reason, without a crash.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "cargador_mapa.h"

class TestCargadorMapa : public QObject {
  Q_OBJECT

 private slots:
  void carga_data();
  void carga();
};

void TestCargadorMapa::carga_data() {
  QTest::addColumn<QString>("carpeta");  // "" for a fresh folder holding `contenido`
  QTest::addColumn<QByteArray>("contenido");
  QTest::addColumn<bool>("cargado");

  QFile real(QStringLiteral(MODULO_REAL "/") + QLatin1String(kModuloMapa));
  QVERIFY(real.open(QIODevice::ReadOnly));
  const QByteArray cabeza = real.read(4096);

  QTest::newRow("real") << QStringLiteral(MODULO_REAL) << QByteArray() << true;
  QTest::newRow("sin fabrica") << QStringLiteral(MODULO_SIN_FABRICA) << QByteArray() << false;
  QTest::newRow("ausente") << QString() << QByteArray() << false;
  QTest::newRow("no es ELF") << QString() << QByteArray("no soy un modulo\n") << false;
  QTest::newRow("truncado") << QString() << cabeza << false;
}

void TestCargadorMapa::carga() {
  QFETCH(QString, carpeta);
  QFETCH(QByteArray, contenido);
  QFETCH(bool, cargado);
  QTemporaryDir temporal;
  if (carpeta.isEmpty()) {
    carpeta = temporal.path();
    if (!contenido.isEmpty()) {
      QFile f(carpeta + QLatin1Char('/') + QLatin1String(kModuloMapa));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(contenido);
    }
  }
  QString error;
  const CreaMapa crea = cargaModuloMapa(carpeta, error);
  QCOMPARE(crea != nullptr, cargado);
  QCOMPARE(error.isEmpty(), cargado);
  // The program writes the reason to its log: it must name the file or the function.
  if (!cargado) QVERIFY2(error.contains(QLatin1String("zarvel_")), qPrintable(error));
}

QTEST_MAIN(TestCargadorMapa)
#include "test_cargador_mapa.moc"
