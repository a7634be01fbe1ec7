// The map window on its hosted (Google) path, in Qt WebEngine (offscreen), against a
// stand-in for the Google Maps API that this test carries as a resource of its own
// (google_maps_falso.js): nothing is fetched from the network. With a key the window
// behaves as on the offline map: the page reports itself loaded once, the map is built with
// the catalogue's markers, a marker click reaches the window's handler and bounces that
// marker alone, the info window follows the pointer, later tile loads report first = false
// without rebuilding anything, and the key reaches the service only as its URL's "key"
// parameter, encoded.
//
// One browser for the whole run: the cases run in order on the same window. Waiting is
// done with event loops and signal spies only: QTest::qWait and QTRY_* starve the browser.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <functional>
#include <iterator>
#include <memory>

#include "catalogo.h"
#include "clics_mapa.h"
#include "espera_pagina.h"
#include "estado_test.h"
#include "glass_button.h"
#include "map_page.h"
#include "map_view.h"
#include "tform2.h"

namespace {

// Would break out of a script string or element, or add a parameter of its own, if it were
// ever pasted into script text or into the URL unencoded.
const QString kClave = QStringLiteral("a\"b');alert(1)//</script>&x=1");
// The same key as URLSearchParams encodes it (application/x-www-form-urlencoded).
const QString kClaveCodificada = QStringLiteral("a%22b%27%29%3Balert%281%29%2F%2F%3C%2Fscript%3E%26x%3D1");
// The stand-in, compiled into this test. The page's policy already allows its own qrc:
// resources, so the hosted path runs with no change to what the page may load.
const QString kApiFalsa = QStringLiteral("qrc:/prueba/google_maps_falso.js");

QString comoJs(const QString& s) {
  const QByteArray lista = QJsonDocument::fromVariant(QVariantList{s}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(lista.mid(1, lista.size() - 2));
}

QString dispara(const QString& objetivo, const char* evento) {
  return QStringLiteral("google.maps.event.trigger(%1, '%2')").arg(objetivo, QString::fromUtf8(evento));
}

QString marcador(int i) {
  return QStringLiteral("fakeMaps.markers[%1]").arg(i);
}

}  // namespace

class TestMapaGoogle : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void paginaCargadaUnaVezYMapaConstruido();
  void laClaveSoloComoParametroDeLaUrl();
  void clicEnMarcadorLlegaAlManejadorYBota();
  void ventanaDeInformacionAlPasarElPuntero();
  void nuevasTeselasNoReconstruyenElMapa();
  void cleanupTestCase();

 private:
  QWebEnginePage* pagina() const { return mapa->page(); }
  // The markers bouncing now, as "i,j".
  QString botando() {
    return js(pagina(), QStringLiteral("fakeMaps.markers.filter(m => m.getAnimation() === "
                                       "google.maps.Animation.BOUNCE).map(m => m.index).join(',')"))
        .toString();
  }
  // The stand-in's setAnimation calls since the last look.
  QString animaciones() {
    return js(pagina(), QStringLiteral("fakeMaps.animations.splice(0).join(' ')")).toString();
  }

  EstadoTest estado;
  MapConfig config;
  std::unique_ptr<TForm2> form;
  MapView* mapa = nullptr;
  std::unique_ptr<QSignalSpy> cargas;
};

void TestMapaGoogle::initTestCase() {
  config = configuracionMapa();
  config.apiKey = kClave;
  config.apiScriptUrl = QUrl(kApiFalsa);
  auto vista = std::make_unique<MapView>(config);
  mapa = vista.get();
  cargas = std::make_unique<QSignalSpy>(mapa, &MapView::pageLoaded);
  form = std::make_unique<TForm2>(estado, std::move(vista));
}

void TestMapaGoogle::paginaCargadaUnaVezYMapaConstruido() {
  QSignalSpy construido(mapa, &MapView::mapReady);
  QVERIFY(mapa->mapBuilt() || construido.wait(kEsperaMs));
  QVERIFY(cargas->size() >= 1);
  QCOMPARE(cargas->at(0).at(0).toBool(), true);

  QCOMPARE(js(pagina(), QStringLiteral("fakeMaps.maps.length")).toInt(), 1);
  const QVariantList vista =
      js(pagina(),
         QStringLiteral("(m => [m.element.id, m.getCenter().lat(), m.getCenter().lng(), m.getZoom()])"
                        "(fakeMaps.maps[0])"))
          .toList();
  QCOMPARE(vista, (QVariantList{QStringLiteral("mapa"), servidores[0].latitud, servidores[0].longitud, 4}));

  // One marker per catalogue row, in index order, on the map, each with its own info window.
  const QVariantList marcadores =
      js(pagina(), QStringLiteral("fakeMaps.markers.map((m, i) => [m.index, m.getPosition().lat(), "
                                  "m.getPosition().lng(), m.getTitle(), m.getMap() === fakeMaps.maps[0], "
                                  "fakeMaps.infoWindows[i].getContent(), "
                                  "fakeMaps.infoWindows[i].options.disableAutoPan !== true])"))
          .toList();
  QCOMPARE(marcadores.size(), kNumServidores);
  QCOMPARE(js(pagina(), QStringLiteral("fakeMaps.infoWindows.length")).toInt(), kNumServidores);
  for (int i = 0; i < kNumServidores; ++i) {
    const QVariantList m = marcadores[i].toList();
    QCOMPARE(m.value(0).toInt(), i);
    QCOMPARE(m.value(1).toDouble(), servidores[i].latitud);
    QCOMPARE(m.value(2).toDouble(), servidores[i].longitud);
    QCOMPARE(m.value(3).toString(), QStringLiteral("TMarker"));
    QCOMPARE(m.value(4).toBool(), true);
    QCOMPARE(m.value(5).toString(), config.markers[i].infoHtml);
    // The service's default: an opening info window pans the map to show itself whole.
    QCOMPARE(m.value(6).toBool(), true);
  }
  QCOMPARE(botando(), QString());
  QCOMPARE(animaciones(), QString());
  QVERIFY(!form->cxButton1()->isEnabled());

  // A second build request draws nothing more.
  mapa->doMap();
  QCOMPARE(js(pagina(), QStringLiteral("fakeMaps.markers.length + fakeMaps.maps.length")).toInt(),
           kNumServidores + 1);
}

void TestMapaGoogle::laClaveSoloComoParametroDeLaUrl() {
  // Loaded once, from the configured URL, with the key and the callback as its only
  // parameters: the key's "&x=1" stays inside the key.
  QCOMPARE(js(pagina(), QStringLiteral("fakeMaps.scriptUrls")).toStringList(),
           QStringList{kApiFalsa + QStringLiteral("?key=") + kClaveCodificada +
                       QStringLiteral("&callback=zarvelGoogleReady")});
  QCOMPARE(js(pagina(), QStringLiteral("fakeMaps.keys")).toStringList(), QStringList{kClave});
  // No script came from the key: the hosted page's three and the API's, none inline, and
  // the key shows nowhere in the page as it is.
  QCOMPARE(js(pagina(), QStringLiteral("Array.from(document.scripts).map(s => s.src ? 'src' : 'inline')"
                                       ".join(',')"))
               .toString(),
           QStringLiteral("src,src,src,src"));
  QCOMPARE(mapa->mapPage()->home(), MapView::pageUrl(true));
  // This page, unlike the offline one, lets the service's script make code from strings.
  QCOMPARE(
      js(pagina(), QStringLiteral("(() => { try { return eval('1 + 1'); } catch (e) { return e.name; } })()"))
          .toInt(),
      2);
  QCOMPARE(js(pagina(), QStringLiteral("document.documentElement.outerHTML.includes(%1) || "
                                       "document.documentElement.outerHTML.includes('alert(1)')")
                            .arg(comoJs(kClave)))
               .toBool(),
           false);
}

void TestMapaGoogle::clicEnMarcadorLlegaAlManejadorYBota() {
  // The same clicks as on the offline map: each is reported with its index, and the bounce
  // follows the window's handler. Only the needed setAnimation calls are made, BOUNCE to
  // start and null to stop: after each click, these.
  const char* const llamadas[] = {"3:BOUNCE",        "7:BOUNCE 3:null", "7:null",
                                  "7:BOUNCE 7:null", "2:BOUNCE",        "7:BOUNCE 2:null"};
  static_assert(std::size(llamadas) == std::size(kClicsMapa));
  QSignalSpy clics(mapa, &MapView::markerClicked);
  for (std::size_t i = 0; i < std::size(kClicsMapa); ++i) {
    const ClicMapa& paso = kClicsMapa[i];
    const int antes = clics.size();
    js(pagina(), dispara(marcador(paso.marcador), "click"));
    QVERIFY(clics.size() > antes || clics.wait(kEsperaMs));
    QCOMPARE(clics.last().at(0).toInt(), paso.marcador);
    QCOMPARE(estado.servidorseleccionado, paso.marcador);
    // The window's bounce calls were sent before this look: the page runs scripts in order.
    QCOMPARE(animaciones(), QString::fromUtf8(llamadas[i]));
    QCOMPARE(botando(), QString::fromUtf8(paso.botan));
  }
  QCOMPARE(clics.size(), static_cast<qsizetype>(std::size(kClicsMapa)));
  QVERIFY(form->cxButton1()->isEnabled());
  QCOMPARE(
      form->cxButton1()->text(),
      QStringLiteral("Utilizar test de velocidad seleccionado\rTest desde XS4ALL - Amsterdam (Holanda)"));
}

void TestMapaGoogle::ventanaDeInformacionAlPasarElPuntero() {
  const QString abierta = QStringLiteral("fakeMaps.infoWindows[11].anchor === %1").arg(marcador(11));
  QCOMPARE(js(pagina(), QStringLiteral("fakeMaps.infoWindows[11].anchor")).isNull(), true);
  js(pagina(), dispara(marcador(11), "mouseover"));
  QCOMPARE(js(pagina(), abierta).toBool(), true);
  const QString texto = js(pagina(), QStringLiteral("fakeMaps.infoWindows[11].getContent()")).toString();
  QVERIFY2(
      texto.contains(QStringLiteral("Test desde Unidata")) && texto.contains(QStringLiteral("Roma, Italia")),
      qPrintable(texto));
  js(pagina(), dispara(marcador(11), "mouseout"));
  QCOMPARE(js(pagina(), QStringLiteral("fakeMaps.infoWindows[11].anchor")).isNull(), true);
  // Hovering is no click.
  QCOMPARE(estado.servidorseleccionado, 7);
}

void TestMapaGoogle::nuevasTeselasNoReconstruyenElMapa() {
  // The stand-in reported its first tiles after the build, as the real map does; that and
  // every later pan or zoom report a load with first = false and build nothing again.
  QVERIFY(esperaHasta([&] { return cargas->size() >= 2; }));
  const int antes = cargas->size();
  // The user panned and zoomed in.
  js(pagina(),
     QStringLiteral(
         "fakeMaps.maps[0].center = new google.maps.LatLng(50.5, 8.25); fakeMaps.maps[0].zoom = 7"));
  for (int i = 0; i < 2; ++i) js(pagina(), dispara(QStringLiteral("fakeMaps.maps[0]"), "tilesloaded"));
  QVERIFY(esperaHasta([&] { return cargas->size() >= antes + 2; }));
  dejaCorrer(300);
  QCOMPARE(cargas->size(), antes + 2);
  for (int i = 1; i < cargas->size(); ++i) QCOMPARE(cargas->at(i).at(0).toBool(), false);
  // Each report carries the map's centre and zoom.
  QCOMPARE(mapa->viewport().lat, 50.5);
  QCOMPARE(mapa->viewport().lon, 8.25);
  QCOMPARE(mapa->viewport().zoom, 7);
  QCOMPARE(js(pagina(), QStringLiteral("[fakeMaps.maps.length, fakeMaps.markers.length, "
                                       "fakeMaps.infoWindows.length, fakeMaps.scriptUrls.length]"))
               .toList(),
           (QVariantList{1, kNumServidores, kNumServidores, 1}));
  // Marker 7 still bounces, and switching it on again does not restart it.
  QCOMPARE(botando(), QStringLiteral("7"));
  mapa->setBounce(7, true);
  dejaCorrer(300);
  QCOMPARE(animaciones(), QString());
  QCOMPARE(botando(), QStringLiteral("7"));
}

void TestMapaGoogle::cleanupTestCase() {
  cargas.reset();
  form.reset();
}

QTEST_MAIN(TestMapaGoogle)
#include "test_mapa_google.moc"
