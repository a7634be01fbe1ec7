// The Wi-Fi radio's rate and signal from NetworkManager, mocked on private buses of the
// test's own (python-dbusmock's NetworkManager template): radios at several rates and
// strengths, a wired device, a bus without NetworkManager, no bus at all and one that does
// not answer. Each row runs the local link sampler over a fake sysfs and checks the
// summary's "Enlace local" and "Límite probable" lines.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <memory>
#include <sstream>
#include <thread>

#include "enlace_local.h"
#include "raiz_falsa.h"
#include "resultado_run.h"
#include "wifi_network_manager.h"

namespace {

const QString kNm = QStringLiteral("org.freedesktop.NetworkManager");
const QString kRutaNm = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kMock = QStringLiteral("org.freedesktop.DBus.Mock");
const QString kInalambrico = QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");

// A private bus: dbus-daemon with the session configuration, in the foreground, ended with
// the object.
struct Bus {
  QProcess demonio;
  QString direccion;
  bool arranca() {
    demonio.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--print-address=1")});
    if (!demonio.waitForStarted(5000)) return false;
    for (int i = 0; i < 50 && !demonio.canReadLine(); ++i) demonio.waitForReadyRead(100);
    direccion = QString::fromUtf8(demonio.readLine()).trimmed();
    return !direccion.isEmpty();
  }
  ~Bus() {
    demonio.kill();
    demonio.waitForFinished(5000);
  }
};

// python-dbusmock on a bus, with `argumentos` after "-m dbusmock".
struct Mock {
  QProcess p;
  QDBusConnection bus{QString()};
  bool arranca(const Bus& b, const QString& nombreConexion, const QStringList& argumentos) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), b.direccion);
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), b.direccion);
    p.setProcessEnvironment(env);
    // Its complaints about the rows that ask for an unknown device are its own, not the test's.
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral("-m"), QStringLiteral("dbusmock")} + argumentos);
    if (!p.waitForStarted(5000)) return false;
    bus = QDBusConnection::connectToBus(b.direccion, nombreConexion);
    for (int i = 0; i < 100; ++i) {
      if (bus.interface()->isServiceRegistered(kNm)) return true;
      QTest::qWait(100);
    }
    return false;
  }
  QDBusMessage llama(const QString& metodo, const QVariantList& args, const QString& ruta = kRutaNm) {
    QDBusMessage m = QDBusMessage::createMethodCall(kNm, ruta, kMock, metodo);
    m.setArguments(args);
    return bus.call(m, QDBus::Block, 5000);
  }
  ~Mock() {
    p.kill();
    p.waitForFinished(5000);
  }
};

// The summary's "Enlace local" and "Límite probable" lines for a reading and a peak.
std::pair<std::string, std::string> lineas(const LecturaEnlace& e, int64_t kbps) {
  ResultadoRun r;
  r.maximaKbps = kbps;
  r.enlace = e;
  std::istringstream in(resumenRun(r));
  std::pair<std::string, std::string> out;
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("Enlace local: ", 0) == 0) out.first = l.substr(14);
    if (l.rfind("Límite probable: ", 0) == 0) out.second = l.substr(18);
  }
  return out;
}

}  // namespace

class TestWifiNm : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void resumen_data();
  void resumen();
  void unaLecturaCuesta();
  void unBusQueNoContesta();

 private:
  // A Wi-Fi device on the mock at `kbps` with an active access point of `senal` % (none
  // when below 0).
  void radio(const QString& interfaz, uint kbps, int senal);

  Bus conNm_, sinNm_, mudo_;
  Mock nm_, nmMudo_;
};

void TestWifiNm::radio(const QString& interfaz, uint kbps, int senal) {
  const QDBusMessage d =
      nm_.llama(QStringLiteral("AddWiFiDevice"), {interfaz + QStringLiteral("dev"), interfaz, 100u});
  QCOMPARE(d.type(), QDBusMessage::ReplyMessage);
  const QString ruta = d.arguments().constFirst().toString();
  QCOMPARE(nm_.llama(QStringLiteral("SetProperty"),
                     {ruta, kInalambrico, QStringLiteral("Bitrate"), QVariant::fromValue(QDBusVariant(kbps))})
               .type(),
           QDBusMessage::ReplyMessage);
  if (senal < 0) return;
  const QDBusMessage ap = nm_.llama(
      QStringLiteral("AddAccessPoint"),
      {ruta, interfaz + QStringLiteral("ap"), QStringLiteral("casa"), QStringLiteral("00:11:22:33:44:55"), 2u,
       5180u, 866700u, QVariant::fromValue(static_cast<uchar>(senal)), 0u});
  QCOMPARE(ap.type(), QDBusMessage::ReplyMessage);
  const QDBusObjectPath punto(ap.arguments().constFirst().toString());
  // The template's radios have no such property until one is added.
  QCOMPARE(nm_.llama(QStringLiteral("AddProperty"),
                     {kInalambrico, QStringLiteral("ActiveAccessPoint"),
                      QVariant::fromValue(QDBusVariant(QVariant::fromValue(punto)))},
                     ruta)
               .type(),
           QDBusMessage::ReplyMessage);
}

void TestWifiNm::initTestCase() {
  QVERIFY(conNm_.arranca());
  QVERIFY(sinNm_.arranca());
  QVERIFY(nm_.arranca(conNm_, QStringLiteral("control"),
                      {QStringLiteral("--template"), QStringLiteral("networkmanager")}));
  radio(QStringLiteral("wlan0"), 433300, 62);
  QVERIFY(!QTest::currentTestFailed());
  radio(QStringLiteral("wlan1"), 54000, 30);
  QVERIFY(!QTest::currentTestFailed());
  radio(QStringLiteral("wlan2"), 866700, 80);
  QVERIFY(!QTest::currentTestFailed());
  radio(QStringLiteral("wlan3"), 144400, -1);
  QVERIFY(!QTest::currentTestFailed());
  QCOMPARE(
      nm_.llama(QStringLiteral("AddEthernetDevice"), {QStringLiteral("eth0dev"), QStringLiteral("eth0"), 100})
          .type(),
      QDBusMessage::ReplyMessage);
}

void TestWifiNm::resumen_data() {
  QTest::addColumn<QString>("bus");  // "nm", "sin nm" or "ninguno"
  QTest::addColumn<QString>("interfaz");
  QTest::addColumn<QString>("sysfs");  // "radio" or "tarjeta" (1000, full)
  QTest::addColumn<qint64>("kbps");
  QTest::addColumn<QString>("enlace");
  QTest::addColumn<QString>("limite");

  const QString nm = QStringLiteral("nm");
  const QString radio = QStringLiteral("radio");
  QTest::newRow("433 at 62 %, run at 58 %")
      << nm << "wlan0" << radio << qint64(250000) << "wlan0, Wi-Fi a 433 Mbit/s, señal 62 %"
      << "Wi-Fi (enlace a 433 Mbit/s, señal 62 %)";
  QTest::newRow("433 at 62 %, run at 35 %")
      << nm << "wlan0" << radio << qint64(150000) << "wlan0, Wi-Fi a 433 Mbit/s, señal 62 %"
      << "";
  QTest::newRow("54 at 30 %, run at 56 %")
      << nm << "wlan1" << radio << qint64(30000) << "wlan1, Wi-Fi a 54 Mbit/s, señal 30 %"
      << "Wi-Fi (enlace a 54 Mbit/s, señal 30 %)";
  QTest::newRow("867 at 80 %, run at 46 %")
      << nm << "wlan2" << radio << qint64(400000) << "wlan2, Wi-Fi a 867 Mbit/s, señal 80 %"
      << "";
  QTest::newRow("144 without an active access point")
      << nm << "wlan3" << radio << qint64(100000) << "wlan3, Wi-Fi a 144 Mbit/s"
      << "Wi-Fi (enlace a 144 Mbit/s)";
  QTest::newRow("wired card, at its line")
      << nm << "eth0"
      << "tarjeta" << qint64(941000) << "eth0, Ethernet a 1000 Mbit/s, dúplex completo"
      << "tarjeta de red a 1000 Mbit/s";
  QTest::newRow("radio NetworkManager has as wired")
      << nm << "eth0" << radio << qint64(900000) << "eth0, Wi-Fi, velocidad desconocida"
      << "";
  QTest::newRow("radio NetworkManager does not know")
      << nm << "wlan9" << radio << qint64(900000) << "wlan9, Wi-Fi, velocidad desconocida"
      << "";
  QTest::newRow("no NetworkManager on the bus")
      << "sin nm"
      << "wlan0" << radio << qint64(900000) << "wlan0, Wi-Fi, velocidad desconocida"
      << "";
  QTest::newRow("no system bus at all")
      << "ninguno"
      << "wlan0" << radio << qint64(900000) << "wlan0, Wi-Fi, velocidad desconocida"
      << "";
}

void TestWifiNm::resumen() {
  QFETCH(QString, bus);
  QFETCH(QString, interfaz);
  QFETCH(QString, sysfs);
  QFETCH(qint64, kbps);
  QFETCH(QString, enlace);
  QFETCH(QString, limite);

  RaizFalsa sys, proc;
  const std::string c = "class/net/" + interfaz.toStdString() + "/";
  sys.escribe(c + "type", "1\n");
  sys.carpeta(c + "device");
  if (sysfs == QStringLiteral("radio"))
    sys.carpeta(c + "wireless");
  else {
    sys.escribe(c + "speed", "1000\n");
    sys.escribe(c + "duplex", "full\n");
  }
  const QString direccion = bus == QStringLiteral("nm") ? conNm_.direccion
                            : bus == QStringLiteral("sin nm")
                                ? sinNm_.direccion
                                : QStringLiteral("unix:path=/nonexistent/zarvel-bus");
  EnlaceLocal::Fuentes f;
  f.raizSys = sys.ruta();
  f.raizProc = proc.ruta();
  f.wifi = std::make_shared<WifiNetworkManager>(direccion);
  f.interfaz = [i = interfaz.toStdString()](const std::string&, int) { return i; };
  f.periodoMs = 30;
  EnlaceLocal sondeo(f);
  sondeo.empieza("127.0.0.1", 80);
  QTest::qWait(100);
  const auto [l1, l2] = lineas(sondeo.termina(), kbps);
  QCOMPARE(QString::fromStdString(l1), enlace);
  QCOMPARE(QString::fromStdString(l2), limite);
}

// What one sample of the radio costs on a local bus: a figure to read, not a check.
void TestWifiNm::unaLecturaCuesta() {
  WifiNetworkManager wifi(conNm_.direccion);
  QCOMPARE(wifi.lee("wlan0").kbps, 433300);
  QElapsedTimer t;
  t.start();
  constexpr int kVeces = 50;
  for (int i = 0; i < kVeces; ++i) wifi.lee("wlan0");
  qInfo("one NetworkManager sample (4 calls): %lld us", t.nsecsElapsed() / 1000 / kVeces);
}

// NetworkManager's name is there but nothing answers: each call gives up at its time-out,
// and a sample is no reading rather than a wait.
void TestWifiNm::unBusQueNoContesta() {
  QVERIFY(mudo_.arranca());
  QVERIFY(nmMudo_.arranca(mudo_, QStringLiteral("control-mudo"), {kNm, kRutaNm, kNm}));
  QDBusMessage m = QDBusMessage::createMethodCall(kNm, kRutaNm, kMock, QStringLiteral("AddMethod"));
  m.setArguments({kNm, QStringLiteral("GetDeviceByIpIface"), QStringLiteral("s"), QStringLiteral("o"),
                  QStringLiteral("import time; time.sleep(3); ret = '/'")});
  QCOMPARE(nmMudo_.bus.call(m, QDBus::Block, 5000).type(), QDBusMessage::ReplyMessage);
  WifiNetworkManager wifi(mudo_.direccion, 200);
  QElapsedTimer t;
  t.start();
  const LecturaWifi w = wifi.lee("wlan0");
  const qint64 ms = t.elapsed();
  qInfo("a sample against a bus that does not answer: %lld ms", ms);
  QCOMPARE(w.kbps, -1);
  QCOMPARE(w.senal, -1);
  QVERIFY2(ms < 1500, qPrintable(QString::number(ms)));
}

QTEST_GUILESS_MAIN(TestWifiNm)
#include "test_wifi_nm.moc"
