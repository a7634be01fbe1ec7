// The map window's handlers against a stand-in map view: selection, bounce, confirm,
// cancel and close, as the user drives them, and the window's layout and texts.

#include <QCloseEvent>
#include <QFontInfo>
#include <QFrame>
#include <QSignalSpy>
#include <QTest>
#include <array>
#include <memory>

#include "catalogo.h"
#include "clics_mapa.h"
#include "estado_test.h"
#include "glass_button.h"
#include "map_config.h"
#include "map_request_filter.h"
#include "tform2.h"
#include "vista_mapa.h"

namespace {

// Records what the window asks of its map, marker by marker.
class MapaFalso : public VistaMapa {
 public:
  QWidget* widget() override { return control.get(); }
  void doMap() override {
    ++mapasConstruidos;
    bota.fill(false);
  }
  void setBounce(int index, bool on) override {
    if (index >= 0 && index < kNumServidores) bota[index] = on;
  }

  // Which markers bounce, as a string of indices ("7", "" for none).
  QString botando() const {
    QStringList lista;
    for (int i = 0; i < kNumServidores; ++i) {
      if (bota[i]) lista << QString::number(i);
    }
    return lista.join(QLatin1Char(','));
  }

  std::unique_ptr<QWidget> control = std::make_unique<QWidget>();
  std::array<bool, kNumServidores> bota{};
  int mapasConstruidos = 0;
};

QString rotulo(int i) {
  const std::string_view* r = rotuloServidor(i);
  return QString::fromUtf8(r->data(), static_cast<qsizetype>(r->size()));
}

QString texto(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

class TestTForm2 : public QObject {
  Q_OBJECT

 private slots:
  // A developer's own key in the shell must not reach these tests.
  void initTestCase() { qunsetenv("ZARVEL_MAPS_API_KEY"); }
  void init() {
    estado = std::make_unique<EstadoTest>();
    auto m = std::make_unique<MapaFalso>();
    mapa = m.get();
    form = std::make_unique<TForm2>(*estado, std::move(m));
    form->GMMap1AfterPageLoaded(true);
  }
  void cleanup() {
    form.reset();
    estado.reset();
  }

  void marcadoresYBotones_data();
  void marcadoresYBotones();
  void clicsEnMarcadores();
  void primeraCargaConstruyeElMapaUnaVez();
  void confirmarAplicaLaFilaYOculta();
  void cancelarYCerrarSoloOcultan_data();
  void cancelarYCerrarSoloOcultan();
  void confirmarSinSeleccionNoCambiaNada();
  void indiceSinFilaConservaElRotulo();
  void disposicionYTextos();
  void mapaDelCatalogo();
  void claveDelEntornoUnaSolaVez();
  void peticionesDelMapa_data();
  void peticionesDelMapa();

 private:
  void acciones(const QString& guion);

  std::unique_ptr<EstadoTest> estado;
  std::unique_ptr<TForm2> form;
  MapaFalso* mapa = nullptr;
};

// A script of user actions: a number clicks that marker, "ok" confirms, "cancel" presses
// cancel, "x" uses the close box, "show" shows the window again.
void TestTForm2::acciones(const QString& guion) {
  for (const QString& a : guion.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    if (a == QLatin1String("ok")) {
      QTest::mouseClick(form->cxButton1(), Qt::LeftButton);
    } else if (a == QLatin1String("cancel")) {
      QTest::mouseClick(form->cxButton2(), Qt::LeftButton);
    } else if (a == QLatin1String("x")) {
      form->close();
    } else if (a == QLatin1String("show")) {
      form->show();
    } else {
      form->GMMarker1Click(a.toInt());
    }
  }
}

void TestTForm2::marcadoresYBotones_data() {
  QTest::addColumn<QString>("guion");
  QTest::addColumn<QString>("botan");  // markers bouncing afterwards
  QTest::addColumn<int>("seleccionado");
  QTest::addColumn<int>("confirmado");  // row whose URL ends up in urltest, -1: still the initial one

  QTest::newRow("nothing clicked") << "show"
                                   << "" << -1 << -1;
  QTest::newRow("5 then cancel, reopen") << "show 5 cancel show"
                                         << "5" << 5 << -1;
  QTest::newRow("5, cancel, reopen, confirm") << "show 5 cancel show ok"
                                              << "5" << 5 << 5;
  QTest::newRow("confirm 0, reopen, 2, cancel") << "show 0 ok show 2 cancel"
                                                << "2" << 2 << 0;
  QTest::newRow("4, close box, reopen") << "show 4 x show"
                                        << "4" << 4 << -1;
  QTest::newRow("confirm 17, confirm again") << "show 17 ok show ok"
                                             << "17" << 17 << 17;
}

void TestTForm2::marcadoresYBotones() {
  QFETCH(QString, guion);
  QFETCH(QString, botan);
  QFETCH(int, seleccionado);
  QFETCH(int, confirmado);

  acciones(guion);

  QCOMPARE(mapa->botando(), botan);
  QCOMPARE(estado->servidorseleccionado, seleccionado);
  QCOMPARE(form->cxButton1()->isEnabled(), seleccionado != -1);
  QCOMPARE(form->cxButton1()->text(), seleccionado == -1
                                          ? QStringLiteral("Utilizar test de velocidad seleccionado")
                                          : rotulo(seleccionado));
  if (confirmado == -1) {
    const EstadoTest inicial;
    QCOMPARE(estado->urltest, inicial.urltest);
    QCOMPARE(estado->descripciontest, inicial.descripciontest);
  } else {
    QCOMPARE(estado->urltest, std::string(servidores[confirmado].url));
    QCOMPARE(estado->descripciontest, std::string(servidores[confirmado].descripcion));
  }
  QCOMPARE(mapa->mapasConstruidos, 1);
}

void TestTForm2::clicsEnMarcadores() {
  // The bounce rule, click by click, with what each click leaves behind: the selection, the
  // confirm button, and no change to the confirmed server.
  const EstadoTest inicial;
  form->show();
  for (const ClicMapa& paso : kClicsMapa) {
    form->GMMarker1Click(paso.marcador);
    QCOMPARE(mapa->botando(), QString::fromUtf8(paso.botan));
    QCOMPARE(estado->servidorseleccionado, paso.marcador);
    QVERIFY(form->cxButton1()->isEnabled());
    QCOMPARE(form->cxButton1()->text(), rotulo(paso.marcador));
  }
  QCOMPARE(estado->urltest, inicial.urltest);
  QCOMPARE(estado->descripciontest, inicial.descripciontest);
  QCOMPARE(mapa->mapasConstruidos, 1);
}

void TestTForm2::primeraCargaConstruyeElMapaUnaVez() {
  // Later loads (pans, zooms) neither rebuild the map nor stop the bounce.
  form->GMMarker1Click(6);
  for (int i = 0; i < 3; ++i) form->GMMap1AfterPageLoaded(false);
  QCOMPARE(mapa->mapasConstruidos, 1);
  QCOMPARE(mapa->botando(), QStringLiteral("6"));
}

void TestTForm2::confirmarAplicaLaFilaYOculta() {
  form->show();
  form->GMMarker1Click(0);
  QCOMPARE(form->cxButton1()->text(),
           QStringLiteral("Utilizar test de velocidad seleccionado\rTest desde Malvedo (Madrid- España)"));
  QTest::mouseClick(form->cxButton1(), Qt::LeftButton);
  QVERIFY(!form->isVisible());
  QCOMPARE(QString::fromStdString(estado->urltest), texto(servidores[0].url));
  QVERIFY(estado->urltest.starts_with("https://"));
  QCOMPARE(QString::fromStdString(estado->descripciontest), QStringLiteral("Test desde Malvedo (Madrid)"));
  // Confirm leaves the button and the bounce as they were.
  QVERIFY(form->cxButton1()->isEnabled());
  QCOMPARE(form->cxButton1()->text(), rotulo(0));
  QCOMPARE(mapa->botando(), QStringLiteral("0"));
}

void TestTForm2::cancelarYCerrarSoloOcultan_data() {
  QTest::addColumn<bool>("cajaDeCierre");
  QTest::newRow("cancel button") << false;
  QTest::newRow("close box") << true;
}

void TestTForm2::cancelarYCerrarSoloOcultan() {
  QFETCH(bool, cajaDeCierre);
  estado->urltest = "http://antes.example/f";
  estado->descripciontest = "antes";
  QPointer<TForm2> vivo(form.get());
  form->show();
  form->GMMarker1Click(9);
  if (cajaDeCierre) {
    QCloseEvent cierre;
    QCoreApplication::sendEvent(form.get(), &cierre);
    QVERIFY(!cierre.isAccepted());
  } else {
    QTest::mouseClick(form->cxButton2(), Qt::LeftButton);
  }
  QCoreApplication::processEvents();
  QVERIFY(vivo);
  QVERIFY(!form->isVisible());
  QCOMPARE(estado->urltest, std::string("http://antes.example/f"));
  QCOMPARE(estado->descripciontest, std::string("antes"));
  QCOMPARE(estado->servidorseleccionado, 9);
  QCOMPARE(mapa->botando(), QStringLiteral("9"));
}

void TestTForm2::confirmarSinSeleccionNoCambiaNada() {
  // The button is disabled then, but the handler itself must also leave the state alone.
  estado->urltest = "http://antes.example/f";
  form->show();
  form->cxButton1Click();
  QVERIFY(!form->isVisible());
  QCOMPARE(estado->urltest, std::string("http://antes.example/f"));
  QVERIFY(!form->cxButton1()->isEnabled());
}

void TestTForm2::indiceSinFilaConservaElRotulo() {
  form->GMMarker1Click(7);
  form->GMMarker1Click(18);
  QCOMPARE(estado->servidorseleccionado, 18);
  QCOMPARE(form->cxButton1()->text(), rotulo(7));
  QCOMPARE(mapa->botando(), QString());
}

void TestTForm2::disposicionYTextos() {
  QCOMPARE(form->windowTitle(), QStringLiteral("Zarvel 2018 - Selección de servidor de test de velocidad"));
  QCOMPARE(form->size(), QSize(877, 524));
  QCOMPARE(form->minimumSize(), form->maximumSize());
  const Qt::WindowFlags f = form->windowFlags();
  QVERIFY(f & Qt::WindowCloseButtonHint);
  QVERIFY(f & Qt::WindowSystemMenuHint);
  QVERIFY(!(f & Qt::WindowMinimizeButtonHint));
  QVERIFY(!(f & Qt::WindowMaximizeButtonHint));
  QVERIFY(!form->isVisible());
  QVERIFY(!form->windowIcon().isNull());
  QCOMPARE(form->palette().color(QPalette::Window), QColor(Qt::white));
  QCOMPARE(QFontInfo(form->font()).family(), QStringLiteral("Tahoma"));
  QCOMPARE(form->font().pixelSize(), 11);

  QCOMPARE(form->Panel1()->geometry(), QRect(0, 0, 877, 449));
  QCOMPARE(form->wb1()->parentWidget(), form->Panel1());
  form->show();  // the panel's layout places wb1 once shown
  QCOMPARE(form->wb1()->geometry(), QRect(0, 0, 877, 449));

  struct Boton {
    GlassButton* boton;
    QRect sitio;
    QString rotulo;
    bool activo;
  };
  for (const Boton& b : {Boton{form->cxButton1(), QRect(8, 463, 465, 53),
                               QStringLiteral("Utilizar test de velocidad seleccionado"), false},
                         Boton{form->cxButton2(), QRect(479, 463, 390, 53),
                               QStringLiteral("Cancelar y volver a la ventana principal"), true}}) {
    QCOMPARE(b.boton->geometry(), b.sitio);
    QCOMPARE(b.boton->text(), b.rotulo);
    QCOMPARE(b.boton->isEnabled(), b.activo);
    QVERIFY(b.boton->font().bold());
    QCOMPARE(QFontInfo(b.boton->font()).family(), QStringLiteral("Tahoma"));
    QVERIFY(QFontInfo(b.boton->font()).bold());
    QCOMPARE(b.boton->face(), GlassButton::Face::Pale);
    QCOMPARE(b.boton->picture().size(), QSize(32, 32));
    QVERIFY(!b.boton->picture().isNull());
    QCOMPARE(b.boton->focusPolicy(), Qt::NoFocus);
  }
}

void TestTForm2::mapaDelCatalogo() {
  // The map the window asks for: row 0 in the centre, zoom 4, one marker per row in order.
  const MapConfig config = configuracionMapa();
  QCOMPARE(config.centerLat, 40.416729);
  QCOMPARE(config.centerLon, -3.703339);
  QCOMPARE(config.zoom, 4);
  QCOMPARE(config.markers.size(), kNumServidores);
  for (int i = 0; i < kNumServidores; ++i) {
    QCOMPARE(config.markers[i].lat, servidores[i].latitud);
    QCOMPARE(config.markers[i].lon, servidores[i].longitud);
    QCOMPARE(config.markers[i].title, QStringLiteral("TMarker"));
    QCOMPARE(config.markers[i].infoHtml, texto(servidores[i].infohtml));
  }
  // Row 14's extra digits survive the trip to the page.
  QVERIFY(mapConfigJson(config).contains("43.37527408169159"));
}

void TestTForm2::claveDelEntornoUnaSolaVez() {
  // The key is read once: setting the variable later changes nothing.
  QCOMPARE(mapsApiKeyFromEnvironment(), QString());
  qputenv("ZARVEL_MAPS_API_KEY", "AIzaSyD-later-key-000000000000000000000");
  QCOMPARE(mapsApiKeyFromEnvironment(), QString());
  qunsetenv("ZARVEL_MAPS_API_KEY");

  MapConfig config = configuracionMapa();
  config.apiKey = QStringLiteral("AIzaSyD-secret-key-00000000000000000000");
  QVERIFY(!mapConfigJson(config).contains("secret"));
}

void TestTForm2::peticionesDelMapa_data() {
  QTest::addColumn<QString>("url");
  QTest::addColumn<bool>("sinClave");
  QTest::addColumn<bool>("conClave");

  QTest::newRow("own page") << "qrc:/mapa/mapa.html" << true << true;
  QTest::newRow("data url") << "data:image/png;base64,AAAA" << true << true;
  QTest::newRow("local file") << "file:///etc/passwd" << false << false;
  QTest::newRow("loopback") << "http://127.0.0.1:9/" << false << false;
  QTest::newRow("maps api") << "https://maps.googleapis.com/maps/api/js?key=k" << false << true;
  QTest::newRow("map images") << "https://maps.gstatic.com/mapfiles/a.png" << false << true;
  QTest::newRow("maps api over http") << "http://maps.googleapis.com/maps/api/js" << false << false;
  QTest::newRow("look-alike host") << "https://evilgoogleapis.com/x.js" << false << false;
  QTest::newRow("suffix as subdomain") << "https://googleapis.com.example.org/x.js" << false << false;
  QTest::newRow("any other site") << "https://example.org/" << false << false;
}

void TestTForm2::peticionesDelMapa() {
  QFETCH(QString, url);
  QFETCH(bool, sinClave);
  QFETCH(bool, conClave);
  QCOMPARE(MapRequestFilter::allows(QUrl(url), false), sinClave);
  QCOMPARE(MapRequestFilter::allows(QUrl(url), true), conClave);
}

QTEST_MAIN(TestTForm2)
#include "test_tform2.moc"
