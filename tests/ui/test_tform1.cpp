// The main window as laid out, its Ctrl+I toggle, focus after a mode change or a link click,
// the server button's caption and the map window's showing.
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include "contesta_cajas.h"
#include "ejecutor_qt.h"
#include "estado_test.h"
#include "instruments/gauge_area.h"
#include "instruments/glass_button.h"
#include "instruments/heading_panel.h"
#include "instruments/scope_graph.h"
#include "instruments/text_progress_bar.h"
#include "resultado_run.h"
#include "textos.h"
#include "tform1.h"

using Mods = QList<int>;

class TestTForm1 : public QObject {
  Q_OBJECT

 private slots:
  void disposicion_data();
  void disposicion();
  void estadoInicial();
  void alternaPanel_data();
  void alternaPanel();
  void anchoAjenoNoCambia();
  void focoTrasCambioDeModo();
  void enlace();
  void captionServidorAlActivar();
  void botonServidorMuestraElMapa();
  void mapaSeHaceTrasPintar();
  void sinMapaElBotonLoDice();
  void mensajeNoBloqueaLaVentana();
  void resultadosEnElPanelYAlPortapapeles();
  void lecturasEnSuSitio_data();
  void lecturasEnSuSitio();
  void enlaceEnSuSitio_data();
  void enlaceEnSuSitio();
  void lineasDeDescargaEnSuCelda();
  void menusEnEspanol();

 private:
  struct Banco {
    EstadoTest estado;
    EjecutorQt ejecutor;
    TForm1 form{estado, ejecutor};
  };
};

namespace {

QString textoDe(QWidget* w) {
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
  if (auto* p = qobject_cast<TextProgressBar*>(w)) return p->text();
  return {};
}

}  // namespace

void TestTForm1::disposicion_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QRect>("sitio");
  QTest::addColumn<bool>("anchoMinimo");  // labels sized to their text: the width may grow
  QTest::addColumn<QString>("texto");

  const auto fila = [](const char* nombre, QRect r, const char* texto, bool minimo = false) {
    QTest::newRow(nombre) << QString::fromUtf8(nombre) << r << minimo << QString::fromUtf8(texto);
  };
  // Left column.
  fila("dxGaugeControl1", {0, 8, 321, 385}, "");
  fila("cxProgressBar1", {9, 415, 312, 36}, "Progreso del test: 0%");
  fila("cxButton1", {8, 457, 313, 57}, "Seleccionar Test de Velocidad\n(Ningún test seleccionado)");
  fila("cxButton2", {8, 520, 313, 57}, "Comenzar Test de Velocidad");
  fila("lbl3", {43, 589, 262, 13}, "CTRL+I para mostrar / ocultar panel de información ->", true);
  fila("dxBevel1", {327, 8, 3, 594}, "");
  // Right column.
  fila("pnl2", {336, 10, 353, 26}, "Gráfica de velocidad");
  fila("VrScope1", {381, 50, 308, 122}, "");
  fila("Bevel1", {381, 50, 308, 122}, "");
  fila("lbl1", {336, 50, 38, 13}, "1000M", true);
  fila("Label2", {336, 80, 31, 13}, "750M", true);
  fila("Label1", {336, 107, 31, 13}, "500M", true);
  fila("Label3", {336, 135, 31, 13}, "250M", true);
  fila("lbl2", {336, 159, 20, 13}, "0 M", true);
  fila("Panel1", {336, 186, 353, 26}, "Opciones del test de velocidad");
  fila("cxRadioGroup2", {336, 218, 353, 98}, "Tipo de test de velocidad a realizar");
  fila("Panel2", {336, 338, 353, 26}, "Información de cada hilo del test de velocidad");
  fila("cxGroupBox1", {336, 370, 353, 136}, "Información sistema y test de velocidad");
  fila("cxImage2", {3, 24, 32, 32}, "");
  fila("cxImage4", {3, 57, 32, 32}, "");
  fila("cxLabel3", {45, 34, 1, 1}, "Hilo 1: 0 Kbps", true);
  fila("cxLabel4", {213, 34, 1, 1}, "Hilo 2: 0 Kbps", true);
  fila("cxLabel7", {45, 99, 1, 1}, "Hilo 5: 0 Kbps", true);
  // The readings beyond the rate: the box's sixth cell and the free space below the box.
  fila("cxImage7", {171, 89, 32, 32}, "");
  fila("lblSostenida", {213, 99, 1, 1}, "Sostenida: – Kbps", true);
  fila("lblConfianza", {213, 114, 1, 1}, "Confianza: –", true);
  // The extended test's check box: in the strip between the mode choice and the box's
  // heading, in line with the choice's buttons.
  fila("chkExtendida", {348, 318, 335, 18}, "Prueba extendida (mide durante 10 s como mínimo)");
  fila("lblLatenciaReposo", {348, 509, 1, 1}, "Latencia en reposo: – ms", true);
  fila("lblLatenciaCarga", {348, 526, 1, 1}, "Latencia en carga: – ms", true);
  fila("lblEnlace", {348, 543, 1, 1}, "Enlace local: –", true);
  fila("lbl4", {446, 566, 233, 13}, "Versión 12.1.0.915 (Build 2021.29082021)", true);
  fila("LinkLabel1", {368, 585, 311, 17}, "");
}

void TestTForm1::disposicion() {
  QFETCH(QString, control);
  QFETCH(QRect, sitio);
  QFETCH(bool, anchoMinimo);
  QFETCH(QString, texto);
  Banco b;
  auto* w = b.form.findChild<QWidget*>(control);
  QVERIFY(w);
  QCOMPARE(w->pos(), sitio.topLeft());
  if (anchoMinimo) {
    QVERIFY2(w->width() >= sitio.width(), qPrintable(QString::number(w->width())));
    QVERIFY(w->height() >= sitio.height());
    // The text must not be cut, and must stay clear of the next column.
    QVERIFY(w->width() >= w->sizeHint().width());
  } else {
    QCOMPARE(w->size(), sitio.size());
  }
  if (!texto.isEmpty()) QCOMPARE(textoDe(w), texto);
}

void TestTForm1::estadoInicial() {
  Banco b;
  TForm1& f = b.form;
  QCOMPARE(f.windowTitle(), QStringLiteral("Zarvel v12 - Test de Velocidad"));
  // Narrow at creation; fixed size.
  QCOMPARE(f.size(), QSize(332, 610));
  QCOMPARE(f.minimumSize(), f.maximumSize());
  QVERIFY(!(f.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
  QVERIFY(f.windowFlags() & Qt::WindowCloseButtonHint);
  QCOMPARE(f.palette().color(QPalette::Window), QColor(Qt::white));
  if (QFile::exists(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf")))
    QCOMPARE(QFontInfo(f.font()).family(), QStringLiteral("Tahoma"));

  // Five downloads chosen; the buttons never take the focus; the graph is idle.
  QCOMPARE(f.modoTest(), 1);
  QVERIFY(f.cxRadioGroup2Item1->isChecked());
  // The extended test is off at every start: nothing is stored. It is locked with the mode.
  QVERIFY(!f.pruebaExtendida());
  QVERIFY(!f.chkExtendida->geometry().intersects(f.cxRadioGroup2->geometry()));
  QVERIFY(!f.chkExtendida->geometry().intersects(f.Panel2->geometry()));
  QVERIFY(f.chkExtendida->width() >= f.chkExtendida->sizeHint().width());
  f.modoHabilitado(false);
  QVERIFY(!f.chkExtendida->isEnabled());
  f.modoHabilitado(true);
  QVERIFY(f.chkExtendida->isEnabled());
  QCOMPARE(f.cxButton1->focusPolicy(), Qt::NoFocus);
  QCOMPARE(f.cxButton2->focusPolicy(), Qt::NoFocus);
  QCOMPARE(f.cxButton1->face(), GlassButton::Face::Deep);
  QCOMPARE(f.cxButton2->face(), GlassButton::Face::Deep);
  QCOMPARE(f.cxButton2->imageIndex(), 0);
  QVERIFY(!f.VrScope1->isActive());
  QCOMPARE(f.LinkLabel1->text().contains(QString::fromUtf8(kCreditoAutor)), true);
}

void TestTForm1::alternaPanel_data() {
  QTest::addColumn<Mods>("pulsaciones");   // modifiers held with each I, in order
  QTest::addColumn<bool>("alFormulario");  // no control focused: the window's own handler
  QTest::addColumn<int>("ancho");

  const int ctrl = Qt::ControlModifier;
  QTest::newRow("ctrl+i widens") << Mods{ctrl} << false << 709;
  QTest::newRow("ctrl+i twice narrows") << Mods{ctrl, ctrl} << false << 332;
  QTest::newRow("ctrl+shift+i nothing") << Mods{ctrl | Qt::ShiftModifier} << false << 332;
  QTest::newRow("ctrl+alt+i nothing") << Mods{ctrl | Qt::AltModifier} << false << 332;
  QTest::newRow("i alone nothing") << Mods{Qt::NoModifier} << false << 332;
  QTest::newRow("shift+i nothing") << Mods{Qt::ShiftModifier} << false << 332;
  QTest::newRow("wide then ctrl+shift+i stays") << Mods{ctrl, ctrl | Qt::ShiftModifier} << false << 709;
  QTest::newRow("keypad ctrl counts as ctrl") << Mods{ctrl | Qt::KeypadModifier} << false << 709;
  QTest::newRow("window handler widens") << Mods{ctrl} << true << 709;
  QTest::newRow("window handler twice") << Mods{ctrl, ctrl} << true << 332;
  QTest::newRow("window handler ctrl+alt") << Mods{ctrl | Qt::AltModifier} << true << 332;
}

void TestTForm1::alternaPanel() {
  QFETCH(Mods, pulsaciones);
  QFETCH(bool, alFormulario);
  QFETCH(int, ancho);
  Banco b;
  b.form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&b.form));
  if (alFormulario) b.form.dxGaugeControl1->clearFocus();
  QWidget* destino = alFormulario ? static_cast<QWidget*>(&b.form) : b.form.dxGaugeControl1;
  for (int m : pulsaciones) QTest::keyClick(destino, Qt::Key_I, Qt::KeyboardModifiers(m));
  QCOMPARE(b.form.width(), ancho);
  QCOMPARE(b.form.height(), 610);
}

void TestTForm1::anchoAjenoNoCambia() {
  Banco b;
  b.form.setFixedWidth(500);
  QTest::keyClick(b.form.dxGaugeControl1, Qt::Key_I, Qt::ControlModifier);
  QCOMPARE(b.form.width(), 500);
}

void TestTForm1::focoTrasCambioDeModo() {
  Banco b;
  b.form.show();
  b.form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&b.form));
  QTest::keyClick(b.form.dxGaugeControl1, Qt::Key_I, Qt::ControlModifier);
  QCOMPARE(b.form.width(), 709);

  // The mouse gives the radio button the focus; the change sends it to the gauge area.
  QTest::mouseClick(b.form.cxRadioGroup2Item0, Qt::LeftButton, {}, QPoint(8, 10));
  QCOMPARE(b.form.modoTest(), 0);
  QCOMPARE(QApplication::focusWidget(), b.form.dxGaugeControl1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::ControlModifier);
  QCOMPARE(b.form.width(), 332);

  // So does the extended test's check box.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::ControlModifier);
  QTest::mouseClick(b.form.chkExtendida, Qt::LeftButton, {}, QPoint(8, 9));
  QVERIFY(b.form.pruebaExtendida());
  QCOMPARE(QApplication::focusWidget(), b.form.dxGaugeControl1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::ControlModifier);
  QCOMPARE(b.form.width(), 332);

  // A key that reaches the window from another focused control is not the window's.
  b.form.cxRadioGroup2Item1->setFocus();
  QTest::keyClick(b.form.cxRadioGroup2Item1, Qt::Key_I, Qt::ControlModifier);
  QCOMPARE(b.form.width(), 332);
}

void TestTForm1::enlace() {
  Banco b;
  QList<QUrl> abiertas;
  b.form.setAbreUrl([&](const QUrl& u) { abiertas << u; });
  b.form.show();
  b.form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&b.form));
  b.form.cxRadioGroup2Item0->setFocus();
  emit b.form.LinkLabel1->linkActivated(QStringLiteral("http://elsewhere.invalid/"));
  QCOMPARE(abiertas.size(), 1);
  QCOMPARE(abiertas[0], QUrl(QString::fromUtf8(kPaginaAutor)));
  QCOMPARE(abiertas[0].scheme(), QStringLiteral("http"));
  QCOMPARE(QApplication::focusWidget(), b.form.dxGaugeControl1);
}

void TestTForm1::captionServidorAlActivar() {
  Banco b;
  b.form.show();
  b.form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&b.form));
  QWidget otra;
  otra.show();
  otra.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&otra));

  // A server confirmed in the map window, then the main window is active again.
  b.estado.descripciontest = "Servidor de pruebas (España)";
  b.form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&b.form));
  QCOMPARE(b.form.cxButton1->text(),
           QString::fromUtf8("Seleccionar Test de Velocidad\nServidor de pruebas (España)"));
}

void TestTForm1::botonServidorMuestraElMapa() {
  // The map window becomes the main window's own: transient for it (above it, no taskbar
  // entry of its own), though not its child widget. The server button shows it and brings
  // it to the front, also when it is up already behind the main window.
  Banco b;
  QWidget mapa(nullptr, Qt::Dialog);
  b.form.setVentanaMapa(&mapa);
  QCOMPARE(mapa.windowHandle()->transientParent(), b.form.windowHandle());
  QVERIFY(mapa.isWindow());
  QCOMPARE(mapa.windowType(), Qt::Dialog);
  b.form.show();
  QVERIFY(!mapa.isVisible());
  QTest::mouseClick(b.form.cxButton1, Qt::LeftButton);
  QVERIFY(mapa.isVisible());
  QCOMPARE(mapa.windowHandle()->transientParent(), b.form.windowHandle());
  // (qWaitForWindowActive would not do: a transient window counts as active while its
  // parent is.)
  QTRY_COMPARE(QApplication::activeWindow(), &mapa);

  b.form.activateWindow();
  QTRY_COMPARE(QApplication::activeWindow(), &b.form);
  QTest::mouseClick(b.form.cxButton1, Qt::LeftButton);
  QTRY_COMPARE(QApplication::activeWindow(), &mapa);

  mapa.hide();
  QTest::mouseClick(b.form.cxButton1, Qt::LeftButton);
  QVERIFY(mapa.isVisible());
}

// The map window (whose browser engine is slow to start) is made after the main window has
// been painted, exactly once; a press of the server button before that makes it at once.
void TestTForm1::mapaSeHaceTrasPintar() {
  for (const bool pulsaAntes : {false, true}) {
    Banco b;
    QWidget mapa;
    int hechas = 0;
    b.form.setFabricaMapa([&]() -> QWidget* {
      ++hechas;
      return &mapa;
    });
    if (pulsaAntes) {
      QTest::mouseClick(b.form.cxButton1, Qt::LeftButton);
      QCOMPARE(hechas, 1);
      QVERIFY(mapa.isVisible());
    }
    QCOMPARE(hechas, pulsaAntes ? 1 : 0);
    b.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b.form));
    QTRY_COMPARE(hechas, 1);
    QCOMPARE(mapa.isVisible(), pulsaAntes);
    b.form.update();
    QTest::qWait(50);
    QCOMPARE(hechas, 1);
  }
}

// A map window that cannot be made (its module missing): the attempt after the first paint
// is silent, each press of the server button tries again and says so, and the main window
// carries on.
void TestTForm1::sinMapaElBotonLoDice() {
  Banco b;
  int intentos = 0;
  b.form.setFabricaMapa([&]() -> QWidget* {
    ++intentos;
    return nullptr;
  });
  QStringList cajas;
  ContestaCajas contesta([&](QMessageBox& caja) { cajas << caja.windowTitle() + QLatin1Char('|') + caja.text(); });
  b.form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&b.form));
  QTRY_COMPARE(intentos, 1);
  QTest::qWait(100);
  QVERIFY(cajas.isEmpty());

  const QString esperada =
      QString::fromUtf8(textos::kSinMapa.titulo) + QLatin1Char('|') +
      QString::fromUtf8(textos::kSinMapa.texto).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  for (int pulsacion = 1; pulsacion <= 2; ++pulsacion) {
    QTest::mouseClick(b.form.cxButton1, Qt::LeftButton);
    QCOMPARE(intentos, 1 + pulsacion);
    QCOMPARE(cajas, QStringList(pulsacion, esperada));
  }
  QVERIFY(b.form.isVisible());
  QVERIFY(b.form.cxButton1->isEnabled());
}

void TestTForm1::mensajeNoBloqueaLaVentana() {
  Banco b;
  b.form.show();
  QMessageBox* vista = nullptr;
  bool ventanaLibre = false;
  QString texto, titulo, copiado;
  QMessageBox::Icon icono{};
  ContestaCajas contesta([&](QMessageBox& caja) {
    vista = &caja;
    texto = caja.text();
    titulo = caja.windowTitle();
    icono = caja.icon();
    ventanaLibre = !QApplication::activeModalWidget() && caja.parentWidget() == nullptr &&
                   caja.windowModality() == Qt::NonModal && (caja.textInteractionFlags() & Qt::TextSelectableByMouse);
    // The main window still takes input while the box is up.
    QTest::keyClick(b.form.dxGaugeControl1, Qt::Key_I, Qt::ControlModifier);
    // Ctrl+C copies the message.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&caja, Qt::Key_C, Qt::ControlModifier);
    copiado = QGuiApplication::clipboard()->text();
  });
  b.form.mensaje({"Primera línea\rsegunda", "Título", IconoMensaje::Aviso});
  QVERIFY(vista);
  QCOMPARE(texto, QString::fromUtf8("Primera línea\nsegunda"));
  QCOMPARE(titulo, QString::fromUtf8("Título"));
  QCOMPARE(icono, QMessageBox::Warning);
  QVERIFY(ventanaLibre);
  QVERIFY2(copiado.contains(QString::fromUtf8("Primera línea")), qPrintable(copiado));
  QCOMPARE(b.form.width(), 709);
}

void TestTForm1::resultadosEnElPanelYAlPortapapeles() {
  Banco b;
  TForm1& f = b.form;
  f.show();
  f.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&f));
  QClipboard* portapapeles = QGuiApplication::clipboard();
  portapapeles->setText(QStringLiteral("lo que el usuario copió"));

  // Offered in the window's context menu, but not before a run has ended: Ctrl+C then
  // leaves the clipboard alone.
  QCOMPARE(f.contextMenuPolicy(), Qt::ActionsContextMenu);
  QVERIFY(f.actions().contains(f.accionCopiar));
  QCOMPARE(f.accionCopiar->text(), QStringLiteral("Copiar resultados"));
  QVERIFY(!f.accionCopiar->isEnabled());
  QTest::keyClick(&f, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(portapapeles->text(), QStringLiteral("lo que el usuario copió"));

  // A run ends (lecturasEnSuSitio tries the widest figures).
  ResultadoRun r;
  r.servidor = "Test desde OVH - Paris (Francia)";
  r.fecha = "2026-12-16 09:30";
  r.descargas = 5;
  r.maximaKbps = 1'000'000;
  r.sostenidaKbps = 1'000'000;
  r.reposoMs = 12.4;
  r.cargaMs = 2999.6;
  b.estado.ultimoRun = r;
  f.resultados(r);
  QCOMPARE(f.lblSostenida->text(), QStringLiteral("Sostenida: 1000000 Kbps"));
  QCOMPARE(f.lblLatenciaReposo->text(), QStringLiteral("Latencia en reposo: 12 ms"));
  QCOMPARE(f.lblLatenciaCarga->text(),
           QStringLiteral("Latencia en carga: 3000 ms (+2988 ms, calificación F)"));

  QVERIFY(f.accionCopiar->isEnabled());
  QTest::keyClick(&f, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(portapapeles->text(), QString::fromStdString(resumenRun(r)));
  // The context menu's item does the same.
  portapapeles->clear();
  f.accionCopiar->trigger();
  QVERIFY(portapapeles->text().startsWith(
      QStringLiteral("Zarvel v12 - Test de Velocidad\nServidor: Test desde OVH")));
}

// Every reading the panel can show stays whole in its place, up to the display's ten digits:
// the sustained rate between the sixth cell's picture and the box's edge, on the baseline of
// the cells' lines, with the cell's second line left free; the latencies in the panel
// between the box and the version line. A rest latency reaches at most the check's 5 s
// connect time-out and a loaded one the probe's 3 s wait; the last row goes beyond both.
void TestTForm1::lecturasEnSuSitio_data() {
  QTest::addColumn<qint64>("sostenida");
  QTest::addColumn<double>("reposo");
  QTest::addColumn<double>("carga");
  QTest::newRow("nothing measured") << qint64(-1) << -1.0 << -1.0;
  QTest::newRow("1 Gbit/s, medium confidence") << qint64(1'000'000) << 12.4 << 2999.6;
  QTest::newRow("10 Gbit/s, eight digits") << qint64(10'000'000) << 0.4 << 3000.0;
  QTest::newRow("nine digits") << qint64(999'999'999) << 5000.0 << 3000.0;
  QTest::newRow("the display's ten digits") << qint64(9'999'999'999) << 5000.0 << 3000.0;
  QTest::newRow("latencies past any wait") << qint64(9'999'999'999) << 99'999.0 << 999'999.0;
}

void TestTForm1::lecturasEnSuSitio() {
  QFETCH(qint64, sostenida);
  QFETCH(double, reposo);
  QFETCH(double, carga);
  Banco b;
  TForm1& f = b.form;
  f.show();
  ResultadoRun r;
  r.sostenidaKbps = sostenida;
  r.reposoMs = reposo;
  r.cargaMs = carga;
  // The widest word of the confidence once the run has ended.
  r.conConfianza = sostenida >= 0;
  r.confianza = Confianza::Media;
  f.resultados(r);

  QLabel* s = f.lblSostenida;
  QCOMPARE(s->text(), QString::fromStdString(textos::sostenida(sostenida)));
  const QRect caja = f.cxGroupBox1->contentsRect();
  const QRect imagen = f.cxImage7->geometry();
  QVERIFY2(s->x() > imagen.right() && s->geometry().right() <= caja.right(),
           qPrintable(QStringLiteral("%1 at %2 to %3; its picture ends at %4, the box at %5")
                          .arg(s->text())
                          .arg(s->x())
                          .arg(s->geometry().right())
                          .arg(imagen.right())
                          .arg(caja.right())));
  QVERIFY(s->width() >= s->sizeHint().width());
  QVERIFY(!s->geometry().intersects(f.cxLabel7->geometry()));
  // The lines' face and size; from 10 Gbit/s (eight digits) in the regular face.
  QCOMPARE(QFontInfo(s->font()).pixelSize(), 11);
  QCOMPARE(s->font().bold(), sostenida < 10'000'000);
  QCOMPARE(s->y() + QFontMetrics(s->font()).ascent(),
           f.cxLabel7->y() + QFontMetrics(f.cxLabel7->font()).ascent());
  // The cell's second line: free below the figure, and inside the box.
  const int segunda = f.cxLabel7->y() + 15;
  QVERIFY(s->geometry().bottom() < segunda);
  QVERIFY(segunda + f.cxLabel7->height() <= caja.bottom() + 1);
  // The confidence stands there, under the figure it qualifies, whole and inside the box.
  QLabel* c = f.lblConfianza;
  QCOMPARE(c->text(), QString::fromStdString(textos::confianza(r.conConfianza, r.confianza)));
  QCOMPARE(c->x(), s->x());
  QCOMPARE(c->y() + QFontMetrics(c->font()).ascent(), segunda + QFontMetrics(f.cxLabel7->font()).ascent());
  QVERIFY(c->geometry().right() <= caja.right());
  QVERIFY(c->width() >= c->sizeHint().width());
  QVERIFY(!c->geometry().intersects(s->geometry()));

  const QRect panel(f.pnl2->x(), f.cxGroupBox1->geometry().bottom() + 1, f.pnl2->width(),
                    f.lbl4->y() - f.cxGroupBox1->geometry().bottom() - 1);
  for (QLabel* l : {f.lblLatenciaReposo, f.lblLatenciaCarga, f.lblEnlace}) {
    QVERIFY2(panel.contains(l->geometry()), qPrintable(l->text()));
    QVERIFY(l->width() >= l->sizeHint().width());
  }
  QVERIFY(f.lblLatenciaReposo->geometry().bottom() < f.lblLatenciaCarga->y());
  QVERIFY(f.lblLatenciaCarga->geometry().bottom() < f.lblEnlace->y());
}

// The local link's line, or the verdict in its place, stays whole between the box and the
// version line and inside the panel, however long the interface's name (15 characters at
// most) or the figures; what it shows is what a screen reader is told.
void TestTForm1::enlaceEnSuSitio_data() {
  QTest::addColumn<QString>("interfaz");
  QTest::addColumn<int>("tipo");
  QTest::addColumn<qint64>("tasa");
  QTest::addColumn<int>("senal");
  QTest::addColumn<qint64>("pico");
  QTest::addColumn<QString>("texto");
  const int wifi = static_cast<int>(TipoEnlace::WiFi), eth = static_cast<int>(TipoEnlace::Ethernet);
  QTest::newRow("unknown speed") << "eth0" << eth << qint64(-1) << -1 << qint64(900000)
                                 << "Enlace local: eth0, Ethernet, velocidad desconocida";
  QTest::newRow("Wi-Fi verdict") << "wlan0" << wifi << qint64(433300) << 62 << qint64(250000)
                                 << "Límite probable: Wi-Fi (enlace a 433 Mbit/s, señal 62 %)";
  QTest::newRow("long name, gigabit, full duplex")
      << "enp0s31f6" << eth << qint64(1000) << -1 << qint64(1000)
      << "Enlace local: enp0s31f6, Ethernet a 1000 Mbit/s, dúplex completo";
  QTest::newRow("longest name, widest figures")
      << "wlx00c0cafe1234" << wifi << qint64(9607800) << 100 << qint64(1)
      << "Enlace local: wlx00c0cafe1234, Wi-Fi a 9608 Mbit/s, señal 100 %";
  QTest::newRow("longest name, card verdict")
      << "enx00c0cafe1234" << eth << qint64(10000) << -1 << qint64(9500000)
      << "Límite probable: tarjeta de red a 10000 Mbit/s";
}

void TestTForm1::enlaceEnSuSitio() {
  QFETCH(QString, interfaz);
  QFETCH(int, tipo);
  QFETCH(qint64, tasa);
  QFETCH(int, senal);
  QFETCH(qint64, pico);
  QFETCH(QString, texto);
  Banco b;
  TForm1& f = b.form;
  f.show();
  ResultadoRun r;
  r.maximaKbps = pico;
  r.enlace.medida = true;
  r.enlace.interfaz = interfaz.toStdString();
  r.enlace.tipo = static_cast<TipoEnlace>(tipo);
  r.enlace.senal = senal;
  if (r.enlace.tipo == TipoEnlace::WiFi)
    r.enlace.wifiKbps = tasa;
  else
    r.enlace.ethernetMbps = tasa;
  r.enlace.duplex = Duplex::Completo;
  f.resultados(r);
  QLabel* l = f.lblEnlace;
  QCOMPARE(l->text(), texto);
  QCOMPARE(l->accessibleName(), texto);
  QCOMPARE(l->pos(), QPoint(348, 543));
  QVERIFY(l->width() >= l->sizeHint().width());
  QVERIFY2(l->geometry().right() <= f.pnl2->geometry().right(),
           qPrintable(QString::number(l->geometry().right())));
  QVERIFY(l->geometry().bottom() < f.lbl4->y());
  QVERIFY(QFontInfo(l->font()).pixelSize() >= 9);
  // Back to nothing measured at the next run's start.
  f.resultados(ResultadoRun{});
  QCOMPARE(l->text(), QStringLiteral("Enlace local: –"));
}

// The download lines keep their text, place and face (none of them may change): in the
// right-hand column a rate of the display's ten digits stays inside the box; in the left-hand
// one eight digits (99999999 Kbps, 100 Gbit/s on one download) end before the next cell's
// picture, and nine or ten would reach over it.
void TestTForm1::lineasDeDescargaEnSuCelda() {
  Banco b;
  TForm1& f = b.form;
  QLabel* lineas[] = {f.cxLabel3, f.cxLabel4, f.cxLabel5, f.cxLabel6, f.cxLabel7};
  // Each cell's picture, the sixth's included.
  QLabel* imagenes[] = {f.cxImage2, f.cxImage3, f.cxImage4, f.cxImage5, f.cxImage6, f.cxImage7};
  const QRect caja = f.cxGroupBox1->contentsRect();
  for (int n = 1; n <= 5; ++n) {
    QLabel* l = lineas[n - 1];
    const QPoint sitio = l->pos();
    const bool derecha = n % 2 == 0;
    f.linea(n, textos::lineaActiva(n, derecha ? 9'999'999'999 : 99'999'999));
    QCOMPARE(l->pos(), sitio);
    QVERIFY(l->width() >= l->sizeHint().width());
    const int borde = derecha ? caja.right() : imagenes[n]->x() - 1;
    QVERIFY2(l->geometry().right() <= borde, qPrintable(l->text()));
  }
}

namespace {

// The texts of the menu a right click on `w` brings up (at `donde`, in its coordinates),
// whatever kind of menu it is; empty when none comes up. The menu is closed again.
QStringList menuDe(QWidget* w, QPoint donde) {
  QStringList textos;
  bool visto = false;
  const auto lee = [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || visto) return;
    visto = true;
    for (QAction* a : menu->actions()) textos << (a->isSeparator() ? QStringLiteral("-") : a->text());
    menu->close();
  };
  // A menu that waits for its choice is read from inside its own loop; one that does not
  // is still up once the event has been handled.
  QTimer sondeo;
  QObject::connect(&sondeo, &QTimer::timeout, lee);
  sondeo.start(10);
  QContextMenuEvent e(QContextMenuEvent::Mouse, donde, w->mapToGlobal(donde));
  QApplication::sendEvent(w, &e);
  QElapsedTimer reloj;
  reloj.start();
  while (!visto && reloj.elapsed() < 300) {
    lee();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return textos;
}

}  // namespace

// Nothing the windows show is English. A right click on the maker's link brings up the
// window's own menu, not the label's "Copy Link Location"; the text of a message box has no
// menu ("Copy", "Select All"): its Ctrl+C copies the whole box.
void TestTForm1::menusEnEspanol() {
  Banco b;
  TForm1& f = b.form;
  f.setFixedWidth(709);
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  const QStringList propio{QStringLiteral("Copiar resultados")};
  QCOMPARE(menuDe(&f, QPoint(500, 300)), propio);
  // On the link's text (right-aligned in its label).
  QLabel* enlace = f.LinkLabel1;
  QCOMPARE(menuDe(enlace, QPoint(enlace->width() - 20, enlace->height() / 2)), propio);

  QStringList enLaCaja{QStringLiteral("sin abrir")};
  ContestaCajas contesta([&](QMessageBox& caja) {
    auto* texto = caja.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    enLaCaja = texto ? menuDe(texto, QPoint(5, texto->height() / 2)) : QStringList{QStringLiteral("sin texto")};
  });
  f.mensaje(textos::kSinServidor);
  QCOMPARE(enLaCaja, QStringList());
}

QTEST_MAIN(TestTForm1)
#include "test_tform1.moc"
