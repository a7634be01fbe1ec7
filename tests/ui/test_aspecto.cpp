// The look both windows promise, read from what they resolve and draw: every text of the
// layout in Tahoma at its size and weight, bold taken from the bold face and visibly heavier
// than the regular as drawn, on an ordinary screen and on one of twice the density, where
// it stays in its place; the buttons' caption lines one line spacing of the face apart; every
// caption at 4.5:1 or more against the glass it stands on, in every state; the needle clear
// of the scale's numbers; the gauge's and the display's captions at their pixel sizes.
#include <QEnterEvent>
#include <QFontInfo>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QRawFont>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string_view>

#include "ejecutor_qt.h"
#include "estado_test.h"
#include "instruments/glass_button.h"
#include "instruments/heading_panel.h"
#include "instruments/needle_gauge.h"
#include "instruments/seven_segment.h"
#include "instruments/text_progress_bar.h"
#include "tform1.h"
#include "tform2.h"
#include "tinta.h"
#include "vista_mapa.h"

namespace {

// The map window without a browser: its buttons and fonts are all that is looked at here.
class MapaQuieto : public VistaMapa {
 public:
  QWidget* widget() override { return &vista; }
  void doMap() override {}
  void setBounce(int, bool) override {}
  QWidget vista;
};

// The longest caption the server button can show (the catalogue's longest description): on
// the main window's button it wraps to three lines.
const QString kRotuloLargo =
    QString::fromUtf8("Seleccionar Test de Velocidad\rTest desde United Communications (Langdon, ND - USA)");

// WCAG 2 relative luminance and contrast ratio.
double luminancia(QRgb c) {
  const auto canal = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * canal(qRed(c)) + 0.7152 * canal(qGreen(c)) + 0.0722 * canal(qBlue(c));
}

double contraste(QRgb a, QRgb b) {
  const double la = luminancia(a), lb = luminancia(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Width in pixels of the stem of an "l" drawn in the font, at half its height, counting the
// pixels at least half inked: 1 for Tahoma's regular at 11 px, 2 for its bold.
int anchoDeTrazo(const QFont& fuente) {
  QImage img(40, 40, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    p.setFont(fuente);
    p.setPen(Qt::black);
    p.drawText(10, 30, QStringLiteral("l"));
  }
  int arriba = -1, abajo = -1;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      if (qGray(img.pixel(x, y)) < 128) {
        if (arriba < 0) arriba = y;
        abajo = y;
      }
    }
  }
  int ancho = 0;
  for (int x = 0; x < img.width(); ++x) ancho += qGray(img.pixel(x, (arriba + abajo) / 2)) < 128;
  return ancho;
}

// The weight class the face itself declares (its OS/2 table): 700 for a bold face, 400 for
// a regular one that Qt would thicken to fake a bold.
int pesoDeLaCara(const QFont& fuente) {
  const QByteArray os2 = QRawFont::fromFont(fuente).fontTable("OS/2");
  return os2.size() < 6 ? 0 : (static_cast<uchar>(os2[4]) << 8) | static_cast<uchar>(os2[5]);
}

}  // namespace

class TestAspecto : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void fuentes_data();
  void fuentes();
  void lineasDeLosRotulos_data();
  void lineasDeLosRotulos();
  void contrasteDeLosRotulos_data();
  void contrasteDeLosRotulos();
  void agujaLejosDeLosNumeros();
  void rotulosDelIndicadorASuTamano_data();
  void rotulosDelIndicadorASuTamano();
  void negritaATodaEscala_data();
  void negritaATodaEscala();

 private:
  QWidget* control(const QString& ventana, const QString& nombre);

  EstadoTest estado_;
  std::unique_ptr<EjecutorQt> ejecutor_;
  std::unique_ptr<TForm1> form1_;
  std::unique_ptr<TForm2> form2_;
};

void TestAspecto::initTestCase() {
  QVERIFY2(QFile::exists(QStringLiteral("/usr/share/wine/fonts/tahomabd.ttf")),
           "Wine's Tahoma is missing (package fonts-wine, installed by scripts/setup)");
  ejecutor_ = std::make_unique<EjecutorQt>();
  form1_ = std::make_unique<TForm1>(estado_, *ejecutor_);
  form2_ = std::make_unique<TForm2>(estado_, std::make_unique<MapaQuieto>());
}

QWidget* TestAspecto::control(const QString& ventana, const QString& nombre) {
  if (ventana == QLatin1String("map")) {
    return nombre == form2_->objectName() ? form2_.get() : form2_->findChild<QWidget*>(nombre);
  }
  if (nombre == QLatin1String("cxRadioGroup2Item0")) return form1_->cxRadioGroup2Item0;
  if (nombre == QLatin1String("cxRadioGroup2Item1")) return form1_->cxRadioGroup2Item1;
  return form1_->findChild<QWidget*>(nombre);
}

void TestAspecto::fuentes_data() {
  QTest::addColumn<QString>("ventana");
  QTest::addColumn<QString>("nombre");
  QTest::addColumn<int>("pixeles");
  QTest::addColumn<bool>("negrita");
  QTest::addColumn<bool>("cursiva");
  const auto fila = [](const char* ventana, const char* nombre, int pixeles, bool negrita,
                       bool cursiva = false) {
    QTest::addRow("%s %s", ventana, nombre)
        << QString::fromUtf8(ventana) << QString::fromUtf8(nombre) << pixeles << negrita << cursiva;
  };
  // The painted captions: the gauge's "Mbps", the display's "Kbps", the progress text.
  fila("main", "dxGaugeControl1CircularScale1", 11, true);
  fila("main", "dxGaugeControl1DigitalScale1", 29, true);
  fila("main", "cxProgressBar1", 11, true);
  fila("main", "cxButton1", 11, true);
  fila("main", "cxButton2", 11, true);
  fila("main", "lbl3", 11, false, true);
  for (const char* panel : {"pnl2", "Panel1", "Panel2"}) fila("main", panel, 11, true);
  for (const char* escala : {"lbl1", "Label2", "Label1", "Label3", "lbl2"}) fila("main", escala, 11, true);
  // The group boxes' captions and the radio items: the window's font.
  fila("main", "cxRadioGroup2", 11, false);
  fila("main", "cxRadioGroup2Item0", 11, false);
  fila("main", "cxRadioGroup2Item1", 11, false);
  fila("main", "cxGroupBox1", 11, false);
  for (const char* linea : {"cxLabel3", "cxLabel4", "cxLabel5", "cxLabel6", "cxLabel7"})
    fila("main", linea, 11, true);
  for (const char* lectura : {"lblSostenida", "lblLatenciaReposo", "lblLatenciaCarga"})
    fila("main", lectura, 11, true);
  fila("main", "lbl4", 11, true);
  fila("main", "LinkLabel1", 11, true);
  fila("map", "Form2", 11, false);
  fila("map", "cxButton1", 11, true);
  fila("map", "cxButton2", 11, true);
}

void TestAspecto::fuentes() {
  QFETCH(QString, ventana);
  QFETCH(QString, nombre);
  QFETCH(int, pixeles);
  QFETCH(bool, negrita);
  QFETCH(bool, cursiva);
  QWidget* w = control(ventana, nombre);
  QVERIFY(w);
  // What the control draws with, as resolved, not as asked for.
  const QFontInfo resuelta(w->font());
  QCOMPARE(resuelta.family(), QStringLiteral("Tahoma"));
  QCOMPARE(resuelta.pixelSize(), pixeles);
  QCOMPARE(resuelta.bold(), negrita);
  QCOMPARE(resuelta.italic(), cursiva);
  QCOMPARE(pesoDeLaCara(w->font()), negrita ? 700 : 400);
  // Up to 12 px the bold face's glyphs are bitmaps with two-pixel stems; its outlines
  // (larger sizes) are as light as the regular's, so there the font alone does not show the
  // weight: negritaATodaEscala reads it from what the controls draw.
  if (!cursiva && pixeles <= 12) QCOMPARE(anchoDeTrazo(w->font()), negrita ? 2 : 1);
}

void TestAspecto::lineasDeLosRotulos_data() {
  QTest::addColumn<QString>("ventana");
  QTest::addColumn<QString>("nombre");
  QTest::newRow("server button") << QStringLiteral("main") << QStringLiteral("cxButton1");
  QTest::newRow("start button") << QStringLiteral("main") << QStringLiteral("cxButton2");
  QTest::newRow("confirm button") << QStringLiteral("map") << QStringLiteral("cxButton1");
}

void TestAspecto::lineasDeLosRotulos() {
  // Two lines of capitals: the distance between their tops is the line pitch. Tahoma's own
  // line spacing at 11 px is 13 px (ascender, descender and gap of its design).
  QFETCH(QString, ventana);
  QFETCH(QString, nombre);
  auto* boton = qobject_cast<GlassButton*>(control(ventana, nombre));
  QVERIFY(boton);
  const QString antes = boton->text();
  const Texto t = textoDe(
      boton, [&](const QString& s) { boton->setText(s); }, QStringLiteral("HHHH\rHHHH"));
  boton->setText(antes);
  QList<int> filas;
  for (const QPoint& p : t.pixeles) {
    if (!filas.contains(p.y())) filas << p.y();
  }
  std::sort(filas.begin(), filas.end());
  QVERIFY(!filas.isEmpty());
  int segunda = -1;
  for (int i = 1; i < filas.size(); ++i) {
    if (filas[i] > filas[i - 1] + 1) segunda = filas[i];
  }
  QVERIFY2(segunda > 0, "the caption did not break into two lines");
  const int paso = segunda - filas.first();
  QVERIFY2(paso >= 13 && paso <= 15, qPrintable(QStringLiteral("lines %1 px apart").arg(paso)));
  // The block stays inside the button.
  QVERIFY(caja(t.pixeles).top() >= 4 && caja(t.pixeles).bottom() <= boton->height() - 5);
}

void TestAspecto::contrasteDeLosRotulos_data() {
  QTest::addColumn<QString>("ventana");
  QTest::addColumn<QString>("nombre");
  QTest::addColumn<QString>("estado");
  for (const char* estado : {"normal", "hover", "pressed", "disabled"}) {
    for (const char* ventana : {"main", "map"}) {
      for (const char* boton : {"cxButton1", "cxButton2"}) {
        // The start button is never disabled: it turns into the cancel button.
        if (std::string_view(estado) == "disabled" && std::string_view(ventana) == "main" &&
            std::string_view(boton) == "cxButton2")
          continue;
        QTest::addRow("%s %s %s", ventana, boton, estado)
            << QString::fromUtf8(ventana) << QString::fromUtf8(boton) << QString::fromUtf8(estado);
      }
    }
  }
  // The progress text is dark over the groove and white over the fill.
  for (const char* estado : {"empty", "full"}) {
    QTest::addRow("main cxProgressBar1 %s", estado)
        << QStringLiteral("main") << QStringLiteral("cxProgressBar1") << QString::fromUtf8(estado);
  }
  QTest::newRow("main pnl2") << QStringLiteral("main") << QStringLiteral("pnl2") << QStringLiteral("normal");
}

void TestAspecto::contrasteDeLosRotulos() {
  // Each pixel of the caption against the pixel of the glass under it (the control drawn
  // without the caption), in the state the row names.
  QFETCH(QString, ventana);
  QFETCH(QString, nombre);
  QFETCH(QString, estado);
  QWidget* w = control(ventana, nombre);
  QVERIFY(w);
  std::function<void(const QString&)> pon;
  QString texto;
  std::function<void()> deshaz = [] {};
  if (auto* boton = qobject_cast<GlassButton*>(w)) {
    const QString antes = boton->text();
    const bool activo = boton->isEnabled();
    pon = [boton](const QString& s) { boton->setText(s); };
    texto = kRotuloLargo;
    deshaz = [boton, antes, activo] {
      boton->setText(antes);
      boton->setEnabled(activo);
      boton->setDown(false);
      QEvent fuera(QEvent::Leave);
      QCoreApplication::sendEvent(boton, &fuera);
    };
    // The map's confirm button starts disabled; the main window's server button is
    // disabled by the run, as the view is told.
    boton->setEnabled(true);
    if (estado == QLatin1String("hover")) {
      QEnterEvent dentro(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
      QCoreApplication::sendEvent(boton, &dentro);
    } else if (estado == QLatin1String("pressed")) {
      boton->setDown(true);
    } else if (estado == QLatin1String("disabled") && boton == form1_->cxButton1) {
      form1_->servidorHabilitado(false);
    } else if (estado == QLatin1String("disabled")) {
      boton->setEnabled(false);
    }
  } else if (auto* barra = qobject_cast<TextProgressBar*>(w)) {
    barra->setPosition(estado == QLatin1String("full") ? 100 : 0);
    pon = [barra](const QString& s) { barra->setText(s); };
    texto = QStringLiteral("Progreso del test: 50%");
    deshaz = [barra] {
      barra->setPosition(0);
      barra->setText(QStringLiteral("Progreso del test: 0%"));
    };
  } else if (auto* panel = qobject_cast<QLabel*>(w)) {
    const QString antes = panel->text();
    pon = [panel](const QString& s) { panel->setText(s); };
    texto = antes;
    deshaz = [panel, antes] { panel->setText(antes); };
  }
  QVERIFY(pon);
  const Texto t = textoDe(w, pon, texto);
  deshaz();
  QVERIFY2(t.pixeles.size() > 50, "no pixels of the caption's own colour (smoothed text?)");
  double peor = 100;
  QPoint donde;
  for (const QPoint& p : t.pixeles) {
    const double r = contraste(t.con.pixel(p), t.sin.pixel(p));
    if (r < peor) peor = r, donde = p;
  }
  QVERIFY2(peor >= 4.5, qPrintable(QStringLiteral("%1:1 at %2,%3 (text #%4 on #%5)")
                                       .arg(peor, 0, 'f', 2)
                                       .arg(donde.x())
                                       .arg(donde.y())
                                       .arg(t.con.pixel(donde) & 0xffffff, 6, 16, QLatin1Char('0'))
                                       .arg(t.sin.pixel(donde) & 0xffffff, 6, 16, QLatin1Char('0'))));
}

void TestAspecto::agujaLejosDeLosNumeros() {
  NeedleGauge* g = form1_->dxGaugeControl1CircularScale1;
  // At every value the needle stays clear of every number.
  for (int v = 0; v <= 1000; v += 5) {
    g->setValue(v);
    const QPolygonF aguja = g->needlePolygon();
    for (int n = 0; n <= 1000; n += 100) {
      QVERIFY2(!aguja.intersects(QPolygonF(g->numberRect(n))),
               qPrintable(QStringLiteral("the needle at %1 crosses the %2").arg(v).arg(n)));
    }
  }
  // At rest, drawn: the "0" is in its box, white, and no red of the needle is there.
  g->setValue(0);
  const QImage img = dibujo(g);
  const QRect cero = g->numberRect(0).toAlignedRect().adjusted(-1, -1, 1, 1);
  int blancos = 0, rojos = 0;
  for (int y = cero.top(); y <= cero.bottom(); ++y) {
    for (int x = cero.left(); x <= cero.right(); ++x) {
      const QColor c = img.pixelColor(x, y);
      blancos += c.lightness() > 230;
      rojos += c.red() > 150 && c.green() < 90;
    }
  }
  QVERIFY(blancos >= 10);
  QCOMPARE(rojos, 0);
}

void TestAspecto::rotulosDelIndicadorASuTamano_data() {
  QTest::addColumn<QString>("rotulo");
  QTest::addColumn<int>("minimo");
  QTest::addColumn<int>("maximo");
  // From the height of the capitals to the font's pixel size.
  QTest::newRow("gauge") << QStringLiteral("Mbps") << 8 << 11;
  QTest::newRow("display") << QStringLiteral("Kbps") << 20 << 29;
}

void TestAspecto::rotulosDelIndicadorASuTamano() {
  // Drawn at the font's pixel size whatever the size of the dial: the caption's ink is no
  // taller than the font, and no smaller than its capitals.
  QFETCH(QString, rotulo);
  QFETCH(int, minimo);
  QFETCH(int, maximo);
  NeedleGauge* g = form1_->dxGaugeControl1CircularScale1;
  SevenSegmentDisplay* d = form1_->dxGaugeControl1DigitalScale1;
  const bool indicador = rotulo == QLatin1String("Mbps");
  QWidget* w = indicador ? static_cast<QWidget*>(g) : d;
  const auto pon = [&](const QString& s) { indicador ? g->setCaption(s) : d->setCaption(s); };
  const int alto = caja(textoDe(w, pon, rotulo).pixeles).height();
  pon(rotulo);
  QVERIFY2(alto >= minimo && alto <= maximo, qPrintable(QStringLiteral("%1 px tall").arg(alto)));
}

void TestAspecto::negritaATodaEscala_data() {
  QTest::addColumn<QString>("ventana");
  QTest::addColumn<QString>("nombre");
  QTest::addColumn<qreal>("escala");
  QTest::addColumn<bool>("negrita");
  const auto fila = [](const char* ventana, const char* nombre, qreal escala, bool negrita) {
    QTest::addRow("%s %s x%g", ventana, nombre, escala)
        << QString::fromUtf8(ventana) << QString::fromUtf8(nombre) << escala << negrita;
  };
  // At 100 %: the bold bitmaps; the display's 29 px caption, beyond them.
  for (const char* nombre : {"cxButton2", "pnl2", "cxLabel3", "lbl1"}) fila("main", nombre, 1, true);
  fila("main", "dxGaugeControl1DigitalScale1", 1, true);
  fila("main", "cxRadioGroup2Item0", 1, false);
  // At 200 % (a screen of twice the density) every text is drawn from outlines.
  for (const char* nombre : {"cxButton1", "cxButton2", "cxProgressBar1", "pnl2", "Panel1", "Panel2",
                             "dxGaugeControl1CircularScale1", "dxGaugeControl1DigitalScale1", "lbl1",
                             "Label2", "lbl2", "cxLabel3", "cxLabel7", "lbl4", "LinkLabel1"})
    fila("main", nombre, 2, true);
  for (const char* nombre :
       {"lbl3", "cxRadioGroup2Item0", "cxRadioGroup2Item1", "cxRadioGroup2", "cxGroupBox1"})
    fila("main", nombre, 2, false);
  fila("map", "cxButton1", 2, true);
  fila("map", "cxButton2", 2, true);
}

void TestAspecto::negritaATodaEscala() {
  // The stems of what the control draws against the regular face's (0.09 of the size) and a
  // bold's (twice that): halfway between the two parts them.
  QFETCH(QString, ventana);
  QFETCH(QString, nombre);
  QFETCH(qreal, escala);
  QFETCH(bool, negrita);
  QWidget* w = control(ventana, nombre);
  QVERIFY(w);
  std::function<void(const QString&)> pon;
  QString texto;
  if (auto* boton = qobject_cast<QAbstractButton*>(w)) {
    texto = boton->text();
    pon = [boton](const QString& s) { boton->setText(s); };
  } else if (auto* etiqueta = qobject_cast<QLabel*>(w)) {
    texto = etiqueta->text();
    pon = [etiqueta](const QString& s) { etiqueta->setText(s); };
  } else if (auto* grupo = qobject_cast<QGroupBox*>(w)) {
    texto = grupo->title();
    pon = [grupo](const QString& s) { grupo->setTitle(s); };
  } else if (auto* barra = qobject_cast<TextProgressBar*>(w)) {
    texto = barra->text();
    pon = [barra](const QString& s) { barra->setText(s); };
  } else if (auto* indicador = qobject_cast<NeedleGauge*>(w)) {
    texto = indicador->caption();
    pon = [indicador](const QString& s) { indicador->setCaption(s); };
  } else if (auto* display = qobject_cast<SevenSegmentDisplay*>(w)) {
    texto = display->caption();
    pon = [display](const QString& s) { display->setCaption(s); };
  }
  QVERIFY(pon);
  QVERIFY(!texto.isEmpty());
  const qreal ppem = QFontInfo(w->font()).pixelSize() * escala;
  const Texto t = textoDe(w, pon, texto, escala);
  const qreal trazo = trazoMediano(t);
  QVERIFY2(negrita ? trazo >= 0.135 * ppem : trazo < 0.135 * ppem,
           qPrintable(QStringLiteral("strokes %1 px wide at %2 px").arg(trazo, 0, 'f', 2).arg(ppem)));
  if (escala == 1) return;
  // Where the screen of ordinary density shows the text, twice as far.
  const QRect aqui = cajaDeTinta(t);
  const QRect normal = cajaDeTinta(textoDe(w, pon, texto));
  const QPointF desvio = QRectF(aqui).center() - QRectF(normal).center() * escala;
  QVERIFY2(std::abs(desvio.x()) <= 2 && std::abs(desvio.y()) <= 2,
           qPrintable(QStringLiteral("moved by %1, %2").arg(desvio.x()).arg(desvio.y())));
}

QTEST_MAIN(TestAspecto)
#include "test_aspecto.moc"
