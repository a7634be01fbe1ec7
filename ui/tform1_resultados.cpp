// The readings beyond the rate in the information panel, and the summary a user copies.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <algorithm>

#include "arte.h"
#include "estado_test.h"
#include "instruments/bold_label.h"
#include "instruments/gauge_area.h"
#include "instruments/heading_panel.h"
#include "instruments/tahoma.h"
#include "resultado_run.h"
#include "texto_qt.h"
#include "textos.h"
#include "tform1.h"
#include "veredicto_enlace.h"

namespace {

QLabel* lectura(QWidget* padre, const std::string& texto, const QPoint& sitio) {
  QLabel* l = new BoldLabel(textoQt(texto), padre);
  l->setFont(fuenteTahoma(11, true));
  l->move(sitio);
  l->adjustSize();
  return l;
}

// The label's place in its column, unless the text would then run past `borde`: then it
// ends there instead.
void ponTexto(QLabel* l, const std::string& texto, int x, int borde) {
  const QString nuevo = textoQt(texto);
  if (l->text() == nuevo) return;  // the readout calls in many times a second
  l->setText(nuevo);
  l->adjustSize();
  l->move(std::min(x, borde - l->width()), l->y());
}

constexpr int kXCelda = 213;     // the text column of the box's right-hand cells
constexpr int kYCelda = 99;      // the top of the sixth cell's line, as the fifth download's
constexpr int kYConfianza = kYCelda + 15;
constexpr int kXLatencia = 348;  // below the box, in line with its content

// The sixth cell's figure stays between its picture and the box's edge (`desde` to `borde`),
// on the baseline of the cells' lines. A sustained gigabit (seven digits) fits there in the
// lines' bold by moving left of the text column; from eight digits (10 Gbit/s) the bold
// "Sostenida: N Kbps" is wider than the whole place (164 px for ten digits, 143 there), so
// the regular face of the same size takes over (140 px for ten, the display's limit); a
// smaller size only past that. The cell's second line stays free below it.
void ponSostenida(QLabel* l, const std::string& texto, int desde, int borde) {
  const QString nuevo = textoQt(texto);
  if (l->text() == nuevo) return;
  l->setText(nuevo);
  const QFont caras[] = {fuenteTahoma(11, true), fuenteTahoma(11), fuenteTahoma(10), fuenteTahoma(9)};
  for (const QFont& cara : caras) {
    l->setFont(cara);
    l->adjustSize();
    if (l->width() <= borde - desde) break;
  }
  const int ascenso = QFontMetrics(caras[0]).ascent();
  l->move(std::clamp(borde - l->width(), desde, kXCelda),
          kYCelda + ascenso - QFontMetrics(l->font()).ascent());
}

// The local link's line keeps its place: a long interface name or verdict takes the
// regular face, then smaller sizes, before it would run past the panel's edge; beyond the
// smallest it ends in an ellipsis, and the screen reader and the tooltip have it whole.
void ponEnlace(QLabel* l, const std::string& texto, int x, int borde) {
  const QString nuevo = textoQt(texto);
  if (l->toolTip() == nuevo) return;
  l->setToolTip(nuevo);
  l->setAccessibleName(nuevo);
  const QFont caras[] = {fuenteTahoma(11, true), fuenteTahoma(11), fuenteTahoma(10), fuenteTahoma(9)};
  for (const QFont& cara : caras) {
    l->setFont(cara);
    l->setText(nuevo);
    l->adjustSize();
    if (l->width() <= borde - x) break;
  }
  if (l->width() > borde - x) {
    l->setText(QFontMetrics(l->font()).elidedText(nuevo, Qt::ElideRight, borde - x));
    l->adjustSize();
  }
  l->move(x, l->y());
}

}  // namespace

void TForm1::creaLecturas() {
  // The box's sixth cell, in the grid of the five downloads' cells.
  cxImage7 = new QLabel(cxGroupBox1);
  cxImage7->setPixmap(arte(QStringLiteral("velocimetro_pequeno")));
  cxImage7->setGeometry(171, 89, 32, 32);
  lblSostenida = lectura(cxGroupBox1, textos::sostenida(-1), {kXCelda, kYCelda});
  // The cell's second line, under the sustained rate it qualifies.
  lblConfianza = lectura(cxGroupBox1, textos::confianza(false, Confianza::Baja), {kXCelda, kYConfianza});

  // In the free strip between the mode choice and the box's heading, in line with the
  // choice's own buttons; off at every start, as nothing is stored.
  chkExtendida = new QCheckBox(QString::fromUtf8("Prueba extendida (mide durante 10 s como mínimo)"), this);
  chkExtendida->setFont(fuenteTahoma());
  chkExtendida->setGeometry(348, 318, 335, 18);
  chkExtendida->setChecked(false);
  connect(chkExtendida, &QCheckBox::toggled, this, [this] { dxGaugeControl1->setFocus(); });

  // Below the box, left-aligned with its content, three lines 17 px apart between the box
  // (ending at 506) and the version label (at 566).
  lblLatenciaReposo = lectura(this, textos::latenciaReposo(-1), {kXLatencia, 509});
  lblLatenciaCarga = lectura(this, textos::latenciaCarga(-1, -1), {kXLatencia, 526});
  lblEnlace = lectura(this, textoPanelEnlace({}, 0), {kXLatencia, 543});

  accionCopiar = new QAction(QStringLiteral("Copiar resultados"), this);
  accionCopiar->setShortcut(QKeySequence::Copy);
  accionCopiar->setShortcutContext(Qt::WindowShortcut);
  accionCopiar->setEnabled(false);
  connect(accionCopiar, &QAction::triggered, this, [this] { copiaResultados(); });
  addAction(accionCopiar);
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TForm1::resultados(const ResultadoRun& r) {
  // The sixth cell: from just past its picture (where a sustained gigabit has always
  // reached) to the box's inner edge.
  const int desdeCelda = cxImage7->geometry().right() + 5;
  const int bordeCaja = cxGroupBox1->width() - 3;
  const int bordePanel = pnl2->x() + pnl2->width();
  ponSostenida(lblSostenida, textos::sostenida(r.sostenidaKbps), desdeCelda, bordeCaja);
  ponTexto(lblConfianza, textos::confianza(r.conConfianza, r.confianza), lblSostenida->x(), bordeCaja);
  lblConfianza->move(lblSostenida->x(), lblConfianza->y());
  lblConfianza->setToolTip(r.conConfianza ? textoQt("Confianza: " + confianzaRun(r)) : QString());
  ponTexto(lblLatenciaReposo, textos::latenciaReposo(r.reposoMs), kXLatencia, bordePanel);
  ponTexto(lblLatenciaCarga, textos::latenciaCarga(r.cargaMs, r.reposoMs), kXLatencia, bordePanel);
  ponEnlace(lblEnlace, textoPanelEnlace(r.enlace, r.maximaKbps), kXLatencia, bordePanel);
  accionCopiar->setEnabled(estado_.ultimoRun.has_value());
}

void TForm1::copiaResultados() {
  if (!estado_.ultimoRun) return;
  QGuiApplication::clipboard()->setText(textoQt(resumenRun(*estado_.ultimoRun)));
}
