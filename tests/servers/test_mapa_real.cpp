// The map window with the real map page in Qt WebEngine (offscreen): the page loads and
// reports it once, the map is built with the catalogue's markers where the projection puts
// them, a click of the mouse on any marker reaches the window's handler (zoomed in where the
// markers crowd), the bounce shows on the marker, info windows open whole inside the map and
// clear of their pin, the map comes back after its page's process dies, and the page cannot
// leave, open windows, run script made from strings or be injected script through the API
// key.
//
// One browser for the whole run (starting one is slow): the cases run in order on the
// same window. Waiting is done with event loops and signal spies only: QTest::qWait and
// QTRY_* starve the browser. The map animates its pans and zooms, so every case waits for
// it to settle before it aims at a marker.

#include <signal.h>

#include <QJsonDocument>
#include <QJsonValue>
#include <QLocale>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <algorithm>
#include <iterator>
#include <memory>

#include "catalogo.h"
#include "clics_mapa.h"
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
const QSizeF kMapa(877, 449);
constexpr int kZoomInicial = 4;

// The info window open now (one closed a moment ago fades out for 200 ms before it goes).
const QString kVentanaAbierta = QStringLiteral(
    "Array.from(document.querySelectorAll('.zarvel-info')).find(e => e.style.opacity !== '0')");

QString clic(int i) {
  return kMarcadores + QStringLiteral("[%1].dispatchEvent(new MouseEvent('click', {bubbles: true}))").arg(i);
}

QString raton(int i, const char* evento) {
  return kMarcadores + QStringLiteral("[%1].dispatchEvent(new MouseEvent('%2', {bubbles: true}))")
                           .arg(i)
                           .arg(QString::fromUtf8(evento));
}

// Put into every page the view loads, before the map is built: the test's handle on the
// Leaflet map (to set its view and see whether it is moving) and a record of what the
// page's content policy refused. Scripts injected by the browser are not subject to it.
QWebEngineScript guionDePrueba() {
  QWebEngineScript guion;
  guion.setName(QStringLiteral("prueba"));
  guion.setInjectionPoint(QWebEngineScript::DocumentReady);
  guion.setWorldId(QWebEngineScript::MainWorld);
  guion.setSourceCode(QStringLiteral(R"(
    window.prueba = {mapa: null, moviendo: false, rechazos: []};
    document.addEventListener('securitypolicyviolation',
                              (e) => prueba.rechazos.push(e.violatedDirective + ' ' + e.blockedURI));
    L.Map.addInitHook(function () {
      prueba.mapa = this;
      this.on('movestart', () => { prueba.moviendo = true; });
      this.on('moveend', () => { prueba.moviendo = false; });
    });
  )"));
  return guion;
}

// The smallest zoom from the initial one on at which marker i's pin box (25 x 41 above its
// tip) overlaps no other marker's, or -1 if there is none up to maxZoom.
int zoomSeparado(int i, int maxZoom) {
  for (int z = kZoomInicial; z <= maxZoom; ++z) {
    const QPointF p = mapPixel(servidores[i].latitud, servidores[i].longitud, 0, 0, z, kMapa);
    bool solo = true;
    for (int j = 0; j < kNumServidores && solo; ++j) {
      const QPointF q = mapPixel(servidores[j].latitud, servidores[j].longitud, 0, 0, z, kMapa);
      solo = j == i || qAbs(p.x() - q.x()) >= 25 || qAbs(p.y() - q.y()) >= 41;
    }
    if (solo) return z;
  }
  return -1;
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
  void paginaEnEspanol();
  void marcadoresDondeLosPoneLaProyeccion();
  void clicDelRatonEnLaCabezaDelPin();
  void cadaMarcadorSeAlcanzaConElRaton();
  void clicEnMarcadorLlegaAlManejador();
  void ventanaDeInformacionAlPasarElPuntero();
  void ventanasDeInformacionEnteras();
  void pinYVentanaDeInformacionNoSeTapan();
  void zoomNoReconstruyeElMapa();
  void sinEvalNiRechazos();
  void vuelveTrasMorirElProcesoDeLaPagina();
  void laPaginaNoSeVa();
  void noAbreVentanas();
  void laClaveNoInyectaScript();
  void enOtraPaginaNadaSeRompe();
  void cleanupTestCase();

 private:
  QWebEnginePage* pagina() const { return mapa->page(); }
  QString botando() {
    return js(pagina(), QStringLiteral("Array.from(") + kMarcadores +
                            QStringLiteral(").map((m, i) => m.firstElementChild.classList."
                                           "contains('bounce') ? i : -1).filter(i => i >= 0)"
                                           ".join(',')"))
        .toString();
  }
  // Puts the map at this centre and zoom at once (no animation), as a user's pan and zoom
  // would leave it, and waits until it is still there.
  bool ponVista(double lat, double lon, int zoom);
  bool vistaInicial() { return ponVista(servidores[0].latitud, servidores[0].longitud, kZoomInicial); }
  // Waits until no pan or zoom is under way.
  bool quieto() {
    return esperaHasta([&] { return js(pagina(), QStringLiteral("!prueba.moviendo")).toBool(); });
  }
  // The tip of marker i's pin as the page draws it, in view pixels.
  QPointF punta(int i) {
    const QVariantList p =
        js(pagina(), QStringLiteral("(r => [r.left + r.width / 2, r.bottom])(") + kMarcadores +
                         QStringLiteral("[%1].getBoundingClientRect())").arg(i))
            .toList();
    return {p.value(0).toDouble(), p.value(1).toDouble()};
  }
  // A real click of the mouse at a point of the view: moved there first, as a hand would.
  void clicRaton(QPointF enVista) {
    // The browser's input widget: a new one after the page's process has been replaced.
    QWidget* superficie = mapa->focusProxy();
    QVERIFY(superficie);
    const QPoint punto = superficie->mapFrom(mapa, enVista.toPoint());
    QTest::mouseMove(superficie, punto);
    QTest::mouseClick(superficie, Qt::LeftButton, {}, punto);
    // Off the map again, onto the blank strip above the buttons: a pointer left over the
    // map would open info windows of its own whenever the map moves under it.
    QTest::mouseMove(form.get(), QPoint(4, 456));
  }

  EstadoTest estado;
  std::unique_ptr<TForm2> form;
  MapView* mapa = nullptr;
  std::unique_ptr<QSignalSpy> cargas;
};

bool TestMapaReal::ponVista(double lat, double lon, int zoom) {
  // void: setView returns the map, which the browser would try to copy out whole.
  js(pagina(),
     QStringLiteral("prueba.mapa.closePopup(); void prueba.mapa.setView([%1, %2], %3, {animate: false})")
         .arg(lat, 0, 'g', 17)
         .arg(lon, 0, 'g', 17)
         .arg(zoom));
  return quieto();
}

void TestMapaReal::initTestCase() {
  // A developer's own key in the shell must not turn this into the hosted map.
  qunsetenv("ZARVEL_MAPS_API_KEY");
  // A machine in English, whatever this one is: Qt would tell the browser so.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  auto vista = std::make_unique<MapView>(configuracionMapa());
  mapa = vista.get();
  pagina()->scripts().insert(guionDePrueba());
  cargas = std::make_unique<QSignalSpy>(mapa, &MapView::pageLoaded);
  form = std::make_unique<TForm2>(estado, std::move(vista));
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

// The browser speaks the program's language, whatever the machine's (English here): the
// page, and so a hosted map's own controls, see Spanish.
void TestMapaReal::paginaEnEspanol() {
  QCOMPARE(js(pagina(), QStringLiteral("navigator.language")).toString(), QStringLiteral("es"));
  QCOMPARE(js(pagina(), QStringLiteral("navigator.languages.join()")).toString(), QStringLiteral("es"));
  QVERIFY(js(pagina(), QStringLiteral("Intl.DateTimeFormat().resolvedOptions().locale"))
              .toString()
              .startsWith(QLatin1String("es")));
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
    const QPointF p = punta(0);
    return qAbs(p.x() - 438.5) <= 0.5 && qAbs(p.y() - 224.5) <= 0.5;
  }));
  QVERIFY(quieto());

  const QVariantList puntas =
      js(pagina(), QStringLiteral("Array.from(") + kMarcadores +
                       QStringLiteral(").map(m => { const r = m.getBoundingClientRect();"
                                      " return [r.left + r.width / 2, r.bottom, r.width, r.height]; })"))
          .toList();
  QCOMPARE(puntas.size(), kNumServidores);
  for (int i = 0; i < kNumServidores; ++i) {
    const QPointF esperado = mapPixel(servidores[i].latitud, servidores[i].longitud, servidores[0].latitud,
                                      servidores[0].longitud, kZoomInicial, kMapa);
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
  // the tip, as an end-to-end test does. Row 14 (Grude) stands alone at the initial view,
  // low enough for its info window to open without moving the map.
  QSignalSpy clics(mapa, &MapView::markerClicked);
  const QPointF tip = mapPixel(servidores[14].latitud, servidores[14].longitud, servidores[0].latitud,
                               servidores[0].longitud, kZoomInicial, kMapa);
  const QPointF cabeza(tip.x(), tip.y() - 28);
  clicRaton(cabeza);
  QVERIFY(clics.size() == 1 || clics.wait(kEsperaMs));
  QCOMPARE(clics.at(0).at(0).toInt(), 14);
  QCOMPARE(estado.servidorseleccionado, 14);
  QCOMPARE(botando(), QStringLiteral("14"));
  // A click beside the pin, on the map, is no marker click.
  clicRaton(cabeza + QPointF(40, 0));
  dejaCorrer(500);
  QCOMPARE(clics.size(), 1);
}

void TestMapaReal::cadaMarcadorSeAlcanzaConElRaton() {
  // Each marker, centred at the first zoom where its pin overlaps no other, answers a click
  // of the mouse on its head with its own row: the map lets the user zoom in that far
  // (London's two need more than zoom 10).
  QSignalSpy clics(mapa, &MapView::markerClicked);
  const int maxZoom = js(pagina(), QStringLiteral("prueba.mapa.getMaxZoom()")).toInt();
  int masHondo = 0;
  for (int i = 0; i < kNumServidores; ++i) {
    const int z = zoomSeparado(i, maxZoom);
    QVERIFY2(z > 0, qPrintable(QStringLiteral("row %1 overlaps another up to zoom %2").arg(i).arg(maxZoom)));
    masHondo = qMax(masHondo, z);
    QVERIFY(ponVista(servidores[i].latitud, servidores[i].longitud, z));
    QCOMPARE(js(pagina(), QStringLiteral("prueba.mapa.getZoom()")).toInt(), z);
    const int antes = clics.size();
    clicRaton(QPointF(kMapa.width() / 2, kMapa.height() / 2 - 28));
    QVERIFY2(clics.size() > antes || clics.wait(kEsperaMs), qPrintable(QStringLiteral("row %1").arg(i)));
    QCOMPARE(clics.last().at(0).toInt(), i);
    QCOMPARE(estado.servidorseleccionado, i);
  }
  QVERIFY(masHondo > 10);
  QCOMPARE(clics.size(), kNumServidores);
  QVERIFY(vistaInicial());
}

void TestMapaReal::clicEnMarcadorLlegaAlManejador() {
  // The page reports each click with its marker's index to the window's handler, and shows
  // the bounce the handler asks for on the marker itself.
  QSignalSpy clics(mapa, &MapView::markerClicked);
  for (const ClicMapa& paso : kClicsMapa) {
    const int antes = clics.size();
    js(pagina(), clic(paso.marcador));
    QVERIFY(clics.size() > antes || clics.wait(kEsperaMs));
    QCOMPARE(clics.last().at(0).toInt(), paso.marcador);
    QCOMPARE(estado.servidorseleccionado, paso.marcador);
    QCOMPARE(botando(), QString::fromUtf8(paso.botan));
  }
  QCOMPARE(clics.size(), static_cast<qsizetype>(std::size(kClicsMapa)));
  QVERIFY(form->cxButton1()->isEnabled());
  QCOMPARE(
      form->cxButton1()->text(),
      QStringLiteral("Utilizar test de velocidad seleccionado\rTest desde XS4ALL - Amsterdam (Holanda)"));
}

void TestMapaReal::ventanaDeInformacionAlPasarElPuntero() {
  QVERIFY(vistaInicial());
  const QString popup = QStringLiteral("(p => p ? p.textContent : '')(%1)").arg(kVentanaAbierta);
  js(pagina(), raton(11, "mouseover"));
  const QString texto = js(pagina(), popup).toString();
  QVERIFY2(
      texto.contains(QStringLiteral("Test desde Unidata")) && texto.contains(QStringLiteral("Roma, Italia")),
      qPrintable(texto));
  js(pagina(), raton(11, "mouseout"));
  QCOMPARE(js(pagina(), popup).toString(), QString());
}

void TestMapaReal::ventanasDeInformacionEnteras() {
  // At the initial view the markers near the top edge have no room above them for their
  // info window: opening it pans the map until the whole window is inside.
  for (int i : {2, 3, 4, 5, 6, 7}) {
    QVERIFY(vistaInicial());
    const int movimientos = cargas->size();
    js(pagina(), raton(i, "mouseover"));
    QVERIFY(quieto());
    const QVariantList cajas = js(pagina(), QStringLiteral("[document.getElementById('mapa'), %1]"
                                                           ".map(e => { const r = e.getBoundingClientRect();"
                                                           " return [r.left, r.top, r.right, r.bottom]; })")
                                                .arg(kVentanaAbierta))
                                   .toList();
    const QVariantList m = cajas.value(0).toList();
    const QVariantList v = cajas.value(1).toList();
    const QRectF caja(QPointF(v.value(0).toDouble(), v.value(1).toDouble()),
                      QPointF(v.value(2).toDouble(), v.value(3).toDouble()));
    const QRectF enMapa(QPointF(m.value(0).toDouble(), m.value(1).toDouble()),
                        QPointF(m.value(2).toDouble(), m.value(3).toDouble()));
    QVERIFY2(!caja.isEmpty() && enMapa.contains(caja),
             qPrintable(QStringLiteral("row %1: info window %2,%3 %4x%5")
                            .arg(i)
                            .arg(caja.left())
                            .arg(caja.top())
                            .arg(caja.width())
                            .arg(caja.height())));
    // The map moved to make room (and said so), rather than the window fitting by chance.
    QVERIFY2(esperaHasta([&] { return cargas->size() > movimientos; }), qPrintable(QString::number(i)));
    js(pagina(), raton(i, "mouseout"));
  }
  QVERIFY(vistaInicial());
}

void TestMapaReal::pinYVentanaDeInformacionNoSeTapan() {
  // The lowest pixel of an info window's arrow stays above the top of its pin, and close to
  // it: for row 11 selected (bouncing) at rest and at the top of its bounce, and for row 12
  // open but still.
  QVERIFY(vistaInicial());
  const auto hueco = [&](int i, int instante, double holgura) {
    QVERIFY(quieto());
    // The bounce held at this many ms of its 700.
    const QVariantList m = js(pagina(), QStringLiteral(R"((() => {
        const pin = %1[%2].firstElementChild;
        for (const a of pin.getAnimations()) { a.pause(); a.currentTime = %3; }
        const ventana = %4;
        const flecha = ventana && ventana.querySelector('.leaflet-popup-tip-container');
        return flecha ? [flecha.getBoundingClientRect().bottom, pin.firstElementChild.getBoundingClientRect().top] : [];
      })())")
                                            .arg(kMarcadores)
                                            .arg(i)
                                            .arg(instante)
                                            .arg(kVentanaAbierta))
                               .toList();
    QVERIFY2(m.size() == 2, qPrintable(QStringLiteral("row %1 has no info window open").arg(i)));
    const double flecha = m[0].toDouble(), pin = m[1].toDouble();
    QVERIFY2(flecha <= pin && pin - flecha <= holgura,
             qPrintable(QStringLiteral("row %1 at %2 ms: the arrow ends at %3, the pin starts at %4")
                            .arg(i)
                            .arg(instante)
                            .arg(flecha)
                            .arg(pin)));
  };
  js(pagina(), clic(11));  // opens its info window and selects it
  QVERIFY(esperaHasta([&] { return botando() == QStringLiteral("11"); }));
  hueco(11, 0, 25);
  hueco(11, 350, 8);
  js(pagina(), clic(11));  // closes it and stops the bounce
  QVERIFY(esperaHasta([&] { return botando().isEmpty(); }));
  js(pagina(), raton(12, "mouseover"));
  hueco(12, 0, 8);
  js(pagina(), raton(12, "mouseout"));
}

void TestMapaReal::zoomNoReconstruyeElMapa() {
  // Marker 7 bounces; zooming in and out with the map's buttons (animated) reports loads
  // with First = false, each once the zoom has ended, with the map's new zoom, and neither
  // redraws the markers nor restarts the bounce, and nor does switching the bounce on again.
  js(pagina(), clic(7));
  QVERIFY(esperaHasta([&] { return botando() == QStringLiteral("7"); }));
  // Its info window, opened by the click, made room for itself: back to where we were.
  QVERIFY(vistaInicial());
  const QString animacion = kMarcadores + QStringLiteral("[7].firstElementChild.getAnimations()[0]");
  js(pagina(), QStringLiteral("window.animacionAntes = ") + animacion);
  const int antes = cargas->size();
  int zoom = kZoomInicial;
  for (const char* boton : {"in", "out"}) {
    const int hasta = cargas->size();
    js(pagina(), QStringLiteral("document.querySelector('.leaflet-control-zoom-%1').click()")
                     .arg(QString::fromUtf8(boton)));
    zoom += boton[0] == 'i' ? 1 : -1;
    // Only once the zoom has ended: a click on a button while the map animates is lost.
    QVERIFY(esperaHasta([&] { return cargas->size() > hasta; }));
    QCOMPARE(mapa->viewport().zoom, zoom);
    QVERIFY(quieto());
  }
  QCOMPARE(cargas->size(), antes + 2);
  for (int i = 1; i < cargas->size(); ++i) QCOMPARE(cargas->at(i).at(0).toBool(), false);
  QCOMPARE(js(pagina(), kMarcadores + QStringLiteral(".length")).toInt(), kNumServidores);
  QCOMPARE(botando(), QStringLiteral("7"));
  mapa->setBounce(7, true);
  QCOMPARE(js(pagina(), QStringLiteral("window.animacionAntes !== undefined && window.animacionAntes === ") +
                            animacion + QStringLiteral(" && window.animacionAntes.playState === 'running'"))
               .toBool(),
           true);
}

void TestMapaReal::sinEvalNiRechazos() {
  // The offline page's policy refused nothing the map used in all the cases so far, and it
  // runs no script made from strings: only the hosted map needs that.
  QCOMPARE(js(pagina(), QStringLiteral("prueba.rechazos.join('; ')")).toString(), QString());
  QCOMPARE(
      js(pagina(),
         QStringLiteral("(() => { try { eval('1'); return 'eval ran'; } catch (e) { return e.name; } })()"))
          .toString(),
      QStringLiteral("EvalError"));
  QCOMPARE(js(pagina(), QStringLiteral("(() => { try { new Function('return 1')(); return 'Function ran'; }"
                                       " catch (e) { return e.name; } })()"))
               .toString(),
           QStringLiteral("EvalError"));
}

void TestMapaReal::vuelveTrasMorirElProcesoDeLaPagina() {
  // Row 9 selected and the map zoomed in on it: when the page's process dies, the view
  // loads the page again and builds the map where it was, with row 9 bouncing, without the
  // window hearing of it; then a click of the mouse on row 10 selects it.
  js(pagina(), clic(9));
  QVERIFY(esperaHasta([&] { return botando() == QStringLiteral("9"); }));
  const int zoom = zoomSeparado(9, 13);
  QVERIFY(ponVista(servidores[9].latitud, servidores[9].longitud, zoom));
  QVERIFY(esperaHasta([&] { return mapa->viewport().zoom == zoom; }));
  const QString rotulo = form->cxButton1()->text();
  const qint64 proceso = pagina()->renderProcessPid();
  QVERIFY(proceso > 0);
  const int primeras = static_cast<int>(std::count_if(
      cargas->cbegin(), cargas->cend(), [](const QList<QVariant>& c) { return c.at(0).toBool(); }));

  QSignalSpy reconstruido(mapa, &MapView::mapReady);
  QCOMPARE(::kill(static_cast<pid_t>(proceso), SIGKILL), 0);
  QVERIFY(reconstruido.wait(kEsperaMs));
  QVERIFY(pagina()->renderProcessPid() != proceso);
  QCOMPARE(js(pagina(), kMarcadores + QStringLiteral(".length")).toInt(), kNumServidores);
  QVERIFY(esperaHasta([&] { return botando() == QStringLiteral("9"); }));
  QCOMPARE(js(pagina(), QStringLiteral("prueba.mapa.getZoom()")).toInt(), zoom);
  const QPointF nueve = punta(9);
  QVERIFY(qAbs(nueve.x() - kMapa.width() / 2) <= 1 && qAbs(nueve.y() - kMapa.height() / 2) <= 1);
  QCOMPARE(std::count_if(cargas->cbegin(), cargas->cend(),
                         [](const QList<QVariant>& c) { return c.at(0).toBool(); }),
           primeras);
  QCOMPARE(estado.servidorseleccionado, 9);
  QVERIFY(form->cxButton1()->isEnabled());
  QCOMPARE(form->cxButton1()->text(), rotulo);

  QSignalSpy clics(mapa, &MapView::markerClicked);
  QVERIFY(quieto());
  const QPointF diez = mapPixel(servidores[10].latitud, servidores[10].longitud, servidores[9].latitud,
                                servidores[9].longitud, zoom, kMapa);
  clicRaton(diez - QPointF(0, 28));
  QVERIFY(clics.size() == 1 || clics.wait(kEsperaMs));
  QCOMPARE(clics.at(0).at(0).toInt(), 10);
  QVERIFY(esperaHasta([&] { return botando() == QStringLiteral("10"); }));
  QVERIFY(vistaInicial());
}

void TestMapaReal::laPaginaNoSeVa() {
  // Neither script nor a link can take the page elsewhere.
  QCOMPARE(mapa->mapPage()->home(), MapView::pageUrl(false));
  QSignalSpy cambios(pagina(), &QWebEnginePage::urlChanged);
  js(pagina(), QStringLiteral("location.href = 'http://127.0.0.1:9/'"));
  js(pagina(), QStringLiteral("const a = document.createElement('a'); a.href = 'qrc:/art/mapa/confirmar.svg';"
                              " document.body.appendChild(a); a.click(); a.remove()"));
  dejaCorrer(1000);
  QCOMPARE(cambios.size(), 0);
  QCOMPARE(pagina()->url(), MapView::pageUrl(false));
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
  form->show();
  QCOMPARE(js(pagina(), QStringLiteral("typeof window.zarvel")).toString(), QStringLiteral("undefined"));
  QCOMPARE(estado.servidorseleccionado, 12);
  QTest::mouseClick(form->cxButton1(), Qt::LeftButton);
  QCOMPARE(QString::fromStdString(estado.urltest), QString::fromUtf8(servidores[12].url.data()));

  // Back on the map page: the view builds the map again by itself, with row 12 bouncing,
  // and "first" was reported only once.
  QSignalSpy reconstruido(mapa, &MapView::mapReady);
  pagina()->load(MapView::pageUrl(false));
  QVERIFY(reconstruido.wait(kEsperaMs));
  QCOMPARE(js(pagina(), kMarcadores + QStringLiteral(".length")).toInt(), kNumServidores);
  QVERIFY(esperaHasta([&] { return botando() == QStringLiteral("12"); }));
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
    // The hosted map's page: the channel's script, its engine, its driver, and the API's.
    QCOMPARE(js(vista.page(), QStringLiteral("document.scripts.length")).toInt(), 4);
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
