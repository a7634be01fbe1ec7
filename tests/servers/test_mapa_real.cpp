// The map window with the real map page in Qt WebEngine (offscreen): the page loads and
// reports it once, the map is built with the catalogue's markers where the projection puts
// them, a click on a marker reaches the window's handler, the bounce shows on the marker,
// and the page cannot leave, open windows, or be injected script through the API key.
//
// One browser for the whole run (starting one is slow): the cases run in order on the
// same window. Waiting is done with event loops and signal spies only: QTest::qWait and
// QTRY_* starve the browser.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonValue>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <functional>
#include <memory>

#include "catalogo.h"
#include "espera_pagina.h"
#include "estado_test.h"
#include "glass_button.h"
#include "map_page.h"
#include "map_projection.h"
#include "map_view.h"
#include "tform2.h"

namespace {

const QString kMarcadores =
    QStringLiteral("document.querySelectorAll('.leaflet-marker-pane .zarvel-marker')");

QString clic(int i) {
  return kMarcadores + QStringLiteral("[%1].dispatchEvent(new MouseEvent('click', {bubbles: true}))").arg(i);
}

// Messages Qt and the page print, to check that the key never shows in them.
QMutex mensajesMutex;
QStringList mensajes;
void recogeMensaje(QtMsgType, const QMessageLogContext&, const QString& m) {
  QMutexLocker l(&mensajesMutex);
  mensajes << m;
}

}  // namespace

class TestMapaReal : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void paginaCargadaUnaVezYMapaConstruido();
  void marcadoresDondeLosPoneLaProyeccion();
  void clicDelRatonEnLaCabezaDelPin();
  void clicEnMarcadorLlegaAlManejador();
  void ventanaDeInformacionAlPasarElPuntero();
  void zoomNoReconstruyeElMapa();
  void laPaginaNoSeVa();
  void noAbreVentanas();
  void laClaveNoInyectaScript();
  void enOtraPaginaNadaSeRompe();
  void cleanupTestCase();

 private:
  QWebEnginePage* pagina() const { return mapa->page(); }
  QString botando() {
    return js(pagina(), kMarcadores + QStringLiteral(".length, Array.from(") + kMarcadores +
                            QStringLiteral(").map((m, i) => m.firstElementChild.classList."
                                           "contains('bounce') ? i : -1).filter(i => i >= 0)"
                                           ".join(',')"))
        .toString();
  }

  EstadoTest estado;
  std::unique_ptr<TForm2> form;
  MapView* mapa = nullptr;
  std::unique_ptr<QSignalSpy> cargas;
};

void TestMapaReal::initTestCase() {
  form = std::make_unique<TForm2>(estado);
  mapa = dynamic_cast<MapView*>(form->GMMap1());
  QVERIFY(mapa);
  cargas = std::make_unique<QSignalSpy>(mapa, &MapView::pageLoaded);
}

void TestMapaReal::paginaCargadaUnaVezYMapaConstruido() {
  // The page loads while the window is still hidden, and the window builds the map.
  QSignalSpy construido(mapa, &MapView::mapReady);
  QVERIFY(mapa->mapBuilt() || construido.wait(kEsperaMs));
  QVERIFY(!form->isVisible());
  QVERIFY(cargas->size() >= 1);
  QCOMPARE(cargas->at(0).at(0).toBool(), true);

  QCOMPARE(js(pagina(), kMarcadores + QStringLiteral(".length")).toInt(), kNumServidores);
  QCOMPARE(js(pagina(), QStringLiteral("Array.from(") + kMarcadores +
                            QStringLiteral(").every(m => m.title === 'TMarker')"))
               .toBool(),
           true);
  QCOMPARE(botando(), QString());
  QVERIFY(!form->cxButton1()->isEnabled());

  // A second build request (a window that asked twice) draws nothing more.
  mapa->doMap();
  QCOMPARE(js(pagina(), kMarcadores + QStringLiteral(".length")).toInt(), kNumServidores);
}

void TestMapaReal::marcadoresDondeLosPoneLaProyeccion() {
  form->show();
  // The map was built while hidden; once shown it must take the whole browser control.
  QVERIFY(esperaHasta([&] {
    return js(pagina(), QStringLiteral("document.getElementById('mapa').clientWidth + 'x' + "
                                       "document.getElementById('mapa').clientHeight"))
               .toString() == QStringLiteral("877x449");
  }));
  // Leaflet follows a resize one animation frame later.
  QVERIFY(esperaHasta([&] {
    const QVariantList punta = js(pagina(), QStringLiteral("(r => [r.left + r.width / 2, r.bottom])(") +
                                                kMarcadores + QStringLiteral("[0].getBoundingClientRect())"))
                                   .toList();
    return qAbs(punta.value(0).toDouble() - 438.5) <= 0.5 && qAbs(punta.value(1).toDouble() - 224.5) <= 0.5;
  }));

  const QVariantList puntas =
      js(pagina(), QStringLiteral("Array.from(") + kMarcadores +
                       QStringLiteral(").map(m => { const r = m.getBoundingClientRect();"
                                      " return [r.left + r.width / 2, r.bottom, r.width, r.height]; })"))
          .toList();
  QCOMPARE(puntas.size(), kNumServidores);
  for (int i = 0; i < kNumServidores; ++i) {
    const QPointF esperado = mapPixel(servidores[i].latitud, servidores[i].longitud, servidores[0].latitud,
                                      servidores[0].longitud, 4, QSizeF(877, 449));
    const QVariantList p = puntas[i].toList();
    QVERIFY2(qAbs(p[0].toDouble() - esperado.x()) <= 1 && qAbs(p[1].toDouble() - esperado.y()) <= 1,
             qPrintable(QStringLiteral("marker %1 at %2,%3, expected %4,%5")
                            .arg(i)
                            .arg(p[0].toDouble())
                            .arg(p[1].toDouble())
                            .arg(esperado.x())
                            .arg(esperado.y())));
    QCOMPARE(p[2].toDouble(), 25.0);
    QCOMPARE(p[3].toDouble(), 41.0);
  }
}

void TestMapaReal::clicDelRatonEnLaCabezaDelPin() {
  // Real input, not a script event: aimed with the projection at the pin's head, 28 px above
  // the tip, as an end-to-end test does. Row 14 (Grude) stands alone at the initial view.
  QSignalSpy clics(mapa, &MapView::markerClicked);
  const QPointF punta = mapPixel(servidores[14].latitud, servidores[14].longitud, servidores[0].latitud,
                                 servidores[0].longitud, 4, QSizeF(mapa->size()));
  QWidget* superficie = mapa->focusProxy();
  QVERIFY(superficie);
  const QPoint cabeza = superficie->mapFrom(mapa, QPointF(punta.x(), punta.y() - 28).toPoint());
  QTest::mouseMove(superficie, cabeza);
  QTest::mouseClick(superficie, Qt::LeftButton, {}, cabeza);
  QVERIFY(clics.size() == 1 || clics.wait(kEsperaMs));
  QCOMPARE(clics.at(0).at(0).toInt(), 14);
  QCOMPARE(estado.servidorseleccionado, 14);
  QCOMPARE(botando(), QStringLiteral("14"));
  // A click beside the pin, on the map, is no marker click.
  QTest::mouseClick(superficie, Qt::LeftButton, {}, cabeza + QPoint(40, 0));
  dejaCorrer(500);
  QCOMPARE(clics.size(), 1);
}

void TestMapaReal::clicEnMarcadorLlegaAlManejador() {
  QSignalSpy clics(mapa, &MapView::markerClicked);
  struct Paso {
    int marcador;
    const char* botan;
  };
  for (const Paso& paso :
       {Paso{3, "3"}, Paso{7, "7"}, Paso{7, ""}, Paso{7, ""}, Paso{2, "2"}, Paso{7, "7"}}) {
    const int antes = clics.size();
    js(pagina(), clic(paso.marcador));
    QVERIFY(clics.size() > antes || clics.wait(kEsperaMs));
    QCOMPARE(clics.last().at(0).toInt(), paso.marcador);
    QCOMPARE(estado.servidorseleccionado, paso.marcador);
    QCOMPARE(botando(), QString::fromUtf8(paso.botan));
  }
  QCOMPARE(clics.size(), 6);
  QVERIFY(form->cxButton1()->isEnabled());
  QCOMPARE(
      form->cxButton1()->text(),
      QStringLiteral("Utilizar test de velocidad seleccionado\rTest desde XS4ALL - Amsterdam (Holanda)"));
}

void TestMapaReal::ventanaDeInformacionAlPasarElPuntero() {
  const QString popup =
      QStringLiteral("(p => p ? p.textContent : '')(document.querySelector('.zarvel-info'))");
  js(pagina(),
     kMarcadores + QStringLiteral("[11].dispatchEvent(new MouseEvent('mouseover', {bubbles: true}))"));
  const QString texto = js(pagina(), popup).toString();
  QVERIFY2(
      texto.contains(QStringLiteral("Test desde Unidata")) && texto.contains(QStringLiteral("Roma, Italia")),
      qPrintable(texto));
  js(pagina(),
     kMarcadores + QStringLiteral("[11].dispatchEvent(new MouseEvent('mouseout', {bubbles: true}))"));
  QCOMPARE(js(pagina(), popup).toString(), QString());
}

void TestMapaReal::zoomNoReconstruyeElMapa() {
  // Marker 7 bounces from the previous case; zooming reports loads with First = false and
  // neither redraws the markers nor restarts the bounce, and nor does switching the bounce
  // on again.
  const QString animacion = kMarcadores + QStringLiteral("[7].firstElementChild.getAnimations()[0]");
  js(pagina(), QStringLiteral("window.animacionAntes = ") + animacion);
  const int antes = cargas->size();
  js(pagina(), QStringLiteral("document.querySelector('.leaflet-control-zoom-in').click()"));
  QVERIFY(cargas->size() > antes || cargas->wait(kEsperaMs));
  js(pagina(), QStringLiteral("document.querySelector('.leaflet-control-zoom-out').click()"));
  QVERIFY(esperaHasta([&] { return cargas->size() >= antes + 2; }));
  for (int i = 1; i < cargas->size(); ++i) QCOMPARE(cargas->at(i).at(0).toBool(), false);
  QCOMPARE(js(pagina(), kMarcadores + QStringLiteral(".length")).toInt(), kNumServidores);
  QCOMPARE(botando(), QStringLiteral("7"));
  mapa->setBounce(7, true);
  QCOMPARE(js(pagina(), QStringLiteral("window.animacionAntes !== undefined && window.animacionAntes === ") +
                            animacion + QStringLiteral(" && window.animacionAntes.playState === 'running'"))
               .toBool(),
           true);
}

void TestMapaReal::laPaginaNoSeVa() {
  // Neither script nor a link can take the page elsewhere.
  QSignalSpy cambios(pagina(), &QWebEnginePage::urlChanged);
  js(pagina(), QStringLiteral("location.href = 'http://127.0.0.1:9/'"));
  js(pagina(), QStringLiteral("const a = document.createElement('a'); a.href = 'qrc:/art/mapa/confirmar.svg';"
                              " document.body.appendChild(a); a.click(); a.remove()"));
  dejaCorrer(1000);
  QCOMPARE(cambios.size(), 0);
  QCOMPARE(pagina()->url(), MapView::kPageUrl);
  QCOMPARE(js(pagina(), kMarcadores + QStringLiteral(".length")).toInt(), kNumServidores);
}

void TestMapaReal::enOtraPaginaNadaSeRompe() {
  // Should the browser end up on another page all the same, the map view's calls find
  // nothing to call there and the window goes on working without a map.
  QSignalSpy vacia(pagina(), &QWebEnginePage::loadFinished);
  pagina()->load(QUrl(QStringLiteral("about:blank")));
  QVERIFY(vacia.wait(kEsperaMs));
  QVERIFY(!mapa->mapBuilt());
  form->GMMap1AfterPageLoaded(true);
  form->GMMarker1Click(12);
  form->GMMarker1Click(12);
  form->show();
  QCOMPARE(js(pagina(), QStringLiteral("typeof window.zarvel")).toString(), QStringLiteral("undefined"));
  QCOMPARE(estado.servidorseleccionado, 12);
  QTest::mouseClick(form->cxButton1(), Qt::LeftButton);
  QCOMPARE(QString::fromStdString(estado.urltest), QString::fromUtf8(servidores[12].url.data()));

  // Back on the map page: the page is ready again, but "first" was reported only once.
  const int antes = cargas->size();
  pagina()->load(MapView::kPageUrl);
  QVERIFY(vacia.wait(kEsperaMs));
  dejaCorrer(1000);
  QCOMPARE(cargas->size(), antes);
  for (int i = 1; i < cargas->size(); ++i) QCOMPARE(cargas->at(i).at(0).toBool(), false);
}

void TestMapaReal::noAbreVentanas() {
  QCOMPARE(js(pagina(), QStringLiteral("window.open('qrc:/mapa/mapa.html') === null")).toBool(), true);
  QCOMPARE(js(pagina(), QStringLiteral("window.open('http://127.0.0.1:9/', '_blank') === null")).toBool(),
           true);
}

void TestMapaReal::laClaveNoInyectaScript() {
  // A key that would break out of a script string or element if it were ever pasted into
  // script text. It must reach the map service's script URL intact, and only there.
  const QString clave = QStringLiteral("\");window.pwned=1;//</script><script>window.pwned=2</script>'");
  MapConfig config = configuracionMapa();
  config.apiKey = clave;
  // A loopback address the page's policy does not allow: nothing leaves the machine.
  config.apiScriptUrl = QUrl(QStringLiteral("http://127.0.0.1:9/maps/api/js"));
  QtMessageHandler anterior = qInstallMessageHandler(recogeMensaje);
  {
    MapView vista(config);
    QSignalSpy cargasClave(&vista, &MapView::pageLoaded);
    QVERIFY(esperaHasta([&] {
      return !js(vista.page(),
                 QStringLiteral("(s => s ? s.src : '')(document.getElementById('zarvel-maps-api'))"))
                  .toString()
                  .isEmpty();
    }));
    const QString claveJson = QString::fromUtf8(QJsonDocument::fromVariant(QVariantList{clave}).toJson());
    QCOMPARE(js(vista.page(),
                QStringLiteral(
                    "new URL(document.getElementById('zarvel-maps-api').src).searchParams.get('key') === "
                    "%1[0]")
                    .arg(claveJson))
                 .toBool(),
             true);
    QCOMPARE(js(vista.page(), QStringLiteral("typeof window.pwned")).toString(), QStringLiteral("undefined"));
    QCOMPARE(js(vista.page(), QStringLiteral("document.scripts.length")).toInt(), 7);
    // What the page prints goes nowhere.
    js(vista.page(), QStringLiteral("console.error(document.getElementById('zarvel-maps-api').src)"));
    dejaCorrer(500);
    // The hosted API never loaded, so the page never became ready.
    QCOMPARE(cargasClave.size(), 0);
  }
  qInstallMessageHandler(anterior);
  QMutexLocker l(&mensajesMutex);
  for (const QString& m : std::as_const(mensajes)) {
    QVERIFY2(!m.contains(QStringLiteral("pwned")) && !m.contains(QStringLiteral("zarvel-maps-api")),
             "a message carried the key");
  }
}

void TestMapaReal::cleanupTestCase() {
  cargas.reset();
  form.reset();
}

QTEST_MAIN(TestMapaReal)
#include "test_mapa_real.moc"
