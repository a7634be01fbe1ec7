// The main window as a screen reader meets it, through QAccessible: every control the user
// can reach has a Spanish name and the right role, and the painted instruments tell their
// current values during a run (checked against the test state the readout drew them from).
#include <QAccessible>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <optional>

#include "contesta_cajas.h"
#include "ejecutor_qt.h"
#include "estado_test.h"
#include "instruments/gauge_area.h"
#include "instruments/glass_button.h"
#include "instruments/needle_gauge.h"
#include "instruments/scope_graph.h"
#include "instruments/seven_segment.h"
#include "instruments/text_progress_bar.h"
#include "servidor_guion.h"
#include "sirve_fichero.h"
#include "tform1.h"

namespace {

QAccessibleInterface* accesible(QObject* o) {
  return QAccessible::queryAccessibleInterface(o);
}

QVariant valorDe(QObject* o) {
  QAccessibleValueInterface* v = accesible(o)->valueInterface();
  return v ? v->currentValue() : QVariant();
}

// Every interface below `raiz`, depth first.
void recorre(QAccessibleInterface* raiz, const std::function<void(QAccessibleInterface*)>& visita) {
  for (int i = 0; i < raiz->childCount(); ++i) {
    QAccessibleInterface* hijo = raiz->child(i);
    visita(hijo);
    recorre(hijo, visita);
  }
}

}  // namespace

class TestAccesible : public QObject {
  Q_OBJECT

 private slots:
  void nombres_data();
  void nombres();
  void ningunControlSinNombre();
  void valoresDuranteLaCarrera();

 private:
  EstadoTest estado_;
  EjecutorQt ejecutor_;
  TForm1 form_{estado_, ejecutor_};
};

void TestAccesible::nombres_data() {
  QTest::addColumn<QObject*>("control");
  QTest::addColumn<int>("rol");
  QTest::addColumn<QString>("nombre");
  TForm1& f = form_;
  const auto fila = [](const char* caso, QObject* c, QAccessible::Role r, const char* n) {
    QTest::newRow(caso) << c << int(r) << QString::fromUtf8(n);
  };
  fila("window", &f, QAccessible::Client, "Zarvel v12 - Test de Velocidad");
  fila("gauge area", f.dxGaugeControl1, QAccessible::Grouping, "Indicador de velocidad");
  fila("needle", f.dxGaugeControl1CircularScale1, QAccessible::Dial, "Velocidad en Mbps");
  fila("display", f.dxGaugeControl1DigitalScale1, QAccessible::StaticText, "Velocidad en Kbps");
  fila("progress bar", f.cxProgressBar1, QAccessible::ProgressBar, "Progreso del test");
  fila("server button", f.cxButton1, QAccessible::Button,
       "Seleccionar Test de Velocidad\n(Ningún test seleccionado)");
  fila("start button", f.cxButton2, QAccessible::Button, "Comenzar Test de Velocidad");
  fila("graph", f.VrScope1, QAccessible::Chart, "Gráfica de velocidad");
  fila("mode choice", f.cxRadioGroup2, QAccessible::Grouping, "Tipo de test de velocidad a realizar");
  fila("mode: one", f.cxRadioGroup2Item0, QAccessible::RadioButton,
       "Test de velocidad de una única descarga");
  fila("mode: five", f.cxRadioGroup2Item1, QAccessible::RadioButton,
       "Test de velocidad multidescarga (5 descargas simultáneas)");
  fila("line 1", f.cxLabel3, QAccessible::StaticText, "Hilo 1: 0 Kbps");
  fila("line 5", f.cxLabel7, QAccessible::StaticText, "Hilo 5: 0 Kbps");
  fila("link", f.LinkLabel1, QAccessible::StaticText, kCreditoAutor);
}

void TestAccesible::nombres() {
  QFETCH(QObject*, control);
  QFETCH(int, rol);
  QFETCH(QString, nombre);
  QAccessibleInterface* i = accesible(control);
  QVERIFY(i && i->isValid());
  QCOMPARE(i->role(), QAccessible::Role(rol));
  QCOMPARE(i->text(QAccessible::Name), nombre);
}

void TestAccesible::ningunControlSinNombre() {
  // Whatever a screen reader can land on (not the pictures, frames and plain containers)
  // must say what it is: a control added later without a name fails here.
  const QList<QAccessible::Role> conNombre = {
      QAccessible::Button, QAccessible::RadioButton, QAccessible::Grouping,
      QAccessible::Dial,   QAccessible::StaticText,  QAccessible::ProgressBar,
      QAccessible::Chart,  QAccessible::Link,        QAccessible::EditableText};
  int vistos = 0;
  recorre(accesible(&form_), [&](QAccessibleInterface* i) {
    if (!conNombre.contains(i->role())) return;
    ++vistos;
    QVERIFY2(!i->text(QAccessible::Name).trimmed().isEmpty(),
             qPrintable(
                 QStringLiteral("unnamed %1 %2")
                     .arg(QString::fromLatin1(qAccessibleRoleString(i->role())), i->object()->objectName())));
  });
  QVERIFY(vistos >= 20);
  // The painted instruments hide their inner parts: the display's digits are not a
  // second, unnamed number.
  QCOMPARE(accesible(form_.dxGaugeControl1DigitalScale1)->childCount(), 0);
}

void TestAccesible::valoresDuranteLaCarrera() {
  // A 4 MB file in ten pieces 50 ms apart, to every HEAD and GET.
  constexpr int64_t kTam = 4'000'000;
  ServidorGuion servidor(sirveFichero({.tam = kTam, .trozos = 10, .pausaMs = 50}));
  estado_.urltest = servidor.base() + "/speed-test/download.bin";
  estado_.servidorconfirmado = 3;  // a plain-HTTP row
  form_.cxRadioGroup2Items->button(0)->setChecked(true);
  form_.show();

  // What a reader hears, taken at one instant in the middle of the run, beside what the
  // readout had just drawn from the test state.
  struct Lectura {
    QVariant aguja, display, progreso, grafica;
    QString textoAguja, textoDisplay, textoProgreso;
    int64_t vtotal = 0;
    double posicion = 0;
    int32_t muestra = 0;
  };
  std::optional<Lectura> enCarrera;
  ContestaCajas cajas;
  QTimer sondeo;
  connect(&sondeo, &QTimer::timeout, this, [&] {
    TForm1& f = form_;
    if (enCarrera || !estado_.testencurso || estado_.vtotal <= 0 || f.cxProgressBar1->position() <= 0 ||
        f.VrScope1->samples().empty())
      return;
    Lectura l;
    l.aguja = valorDe(f.dxGaugeControl1CircularScale1);
    l.display = valorDe(f.dxGaugeControl1DigitalScale1);
    l.progreso = valorDe(f.cxProgressBar1);
    l.grafica = valorDe(f.VrScope1);
    l.textoAguja = accesible(f.dxGaugeControl1CircularScale1)->text(QAccessible::Value);
    l.textoDisplay = accesible(f.dxGaugeControl1DigitalScale1)->text(QAccessible::Value);
    l.textoProgreso = accesible(f.cxProgressBar1)->text(QAccessible::Value);
    l.vtotal = estado_.vtotal;
    l.posicion = f.cxProgressBar1->position();
    l.muestra = f.VrScope1->samples().back();
    enCarrera = l;
  });
  sondeo.start(5);

  QTest::mouseClick(form_.cxButton2, Qt::LeftButton);
  QVERIFY2(enCarrera, "the run never showed a rate and a progress");
  const Lectura& l = *enCarrera;

  // The needle stops at the top of its scale; loopback runs faster than that.
  const qlonglong aguja = std::min<qlonglong>(l.vtotal / 1000, 1000);
  const struct {
    const char* que;
    QVariant oido;
    QVariant esperado;
  } tabla[] = {
      {"needle, Mbit/s", l.aguja, double(aguja)},
      {"display, kbit/s", l.display, qlonglong(l.vtotal)},
      {"progress, percent", l.progreso, l.posicion},
      {"graph, newest sample", l.grafica, l.muestra},
      {"needle as text", l.textoAguja, QString::number(aguja) + QStringLiteral(" Mbps")},
      {"display as text", l.textoDisplay, QString::number(l.vtotal) + QStringLiteral(" Kbps")},
      {"progress as text", l.textoProgreso,
       QStringLiteral("Progreso del test: %1%").arg(static_cast<int>(l.posicion))},
  };
  for (const auto& fila : tabla) {
    QVERIFY2(fila.oido.isValid(), fila.que);
    QVERIFY2(
        fila.oido == fila.esperado,
        qPrintable(QStringLiteral("%1: heard %2, expected %3")
                       .arg(QString::fromUtf8(fila.que), fila.oido.toString(), fila.esperado.toString())));
  }

  // At rest again, the reader hears the zeros the window shows.
  QCOMPARE(valorDe(form_.dxGaugeControl1CircularScale1), QVariant(0.0));
  QCOMPARE(valorDe(form_.dxGaugeControl1DigitalScale1), QVariant(qlonglong(0)));
  QCOMPARE(valorDe(form_.cxProgressBar1), QVariant(0.0));
}

QTEST_MAIN(TestAccesible)
#include "test_accesible.moc"
