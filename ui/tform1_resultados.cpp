// The readings beyond the rate in the information panel, and the summary a user copies.
#include <QAction>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <algorithm>

#include "arte.h"
#include "estado_test.h"
#include "instruments/bold_label.h"
#include "instruments/heading_panel.h"
#include "instruments/tahoma.h"
#include "resultado_run.h"
#include "texto_qt.h"
#include "textos.h"
#include "tform1.h"

namespace {

QLabel* lectura(QWidget* padre, const std::string& texto, const QPoint& sitio) {
  QLabel* l = new BoldLabel(textoQt(texto), padre);
  l->setFont(fuenteTahoma(11, true));
  l->move(sitio);
  l->adjustSize();
  return l;
}

// The label's place in its column, unless the text would then run past `borde` (a
// sustained gigabit in the box's sixth cell): then it ends there instead.
void ponTexto(QLabel* l, const std::string& texto, int x, int borde) {
  const QString nuevo = textoQt(texto);
  if (l->text() == nuevo) return;  // the readout calls in many times a second
  l->setText(nuevo);
  l->adjustSize();
  l->move(std::min(x, borde - l->width()), l->y());
}

constexpr int kXCelda = 213;     // the text column of the box's right-hand cells
constexpr int kXLatencia = 348;  // below the box, in line with its content

}  // namespace

void TForm1::creaLecturas() {
  // The box's sixth cell, in the grid of the five downloads' cells.
  cxImage7 = new QLabel(cxGroupBox1);
  cxImage7->setPixmap(arte(QStringLiteral("velocimetro_pequeno")));
  cxImage7->setGeometry(171, 89, 32, 32);
  lblSostenida = lectura(cxGroupBox1, textos::sostenida(-1), {kXCelda, 99});

  // Below the box, left-aligned with its content; the version label follows at 566.
  lblLatenciaReposo = lectura(this, textos::latenciaReposo(-1), {kXLatencia, 515});
  lblLatenciaCarga = lectura(this, textos::latenciaCarga(-1, -1), {kXLatencia, 535});

  accionCopiar = new QAction(QStringLiteral("Copiar resultados"), this);
  accionCopiar->setShortcut(QKeySequence::Copy);
  accionCopiar->setShortcutContext(Qt::WindowShortcut);
  accionCopiar->setEnabled(false);
  connect(accionCopiar, &QAction::triggered, this, [this] { copiaResultados(); });
  addAction(accionCopiar);
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TForm1::resultados(const ResultadoRun& r) {
  const int bordeCaja = cxGroupBox1->width() - 3;
  const int bordePanel = pnl2->x() + pnl2->width();
  ponTexto(lblSostenida, textos::sostenida(r.sostenidaKbps), kXCelda, bordeCaja);
  ponTexto(lblLatenciaReposo, textos::latenciaReposo(r.reposoMs), kXLatencia, bordePanel);
  ponTexto(lblLatenciaCarga, textos::latenciaCarga(r.cargaMs, r.reposoMs), kXLatencia, bordePanel);
  accionCopiar->setEnabled(estado_.ultimoRun.has_value());
}

void TForm1::copiaResultados() {
  if (!estado_.ultimoRun) return;
  QGuiApplication::clipboard()->setText(textoQt(resumenRun(*estado_.ultimoRun)));
}
