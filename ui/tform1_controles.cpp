// The main window's controls at their places (client pixels at 96 dpi).
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "arte.h"
#include "instruments/bold_label.h"
#include "instruments/gauge_area.h"
#include "instruments/glass_button.h"
#include "instruments/heading_panel.h"
#include "instruments/needle_gauge.h"
#include "instruments/scope_graph.h"
#include "instruments/seven_segment.h"
#include "instruments/tahoma.h"
#include "instruments/text_progress_bar.h"
#include "texto_qt.h"
#include "textos.h"
#include "tform1.h"

namespace {

QLabel* etiqueta(QWidget* padre, const QString& texto, const QRect& sitio, const QFont& fuente) {
  auto* l = fuente.bold() ? new BoldLabel(texto, padre) : new QLabel(texto, padre);
  l->setFont(fuente);
  l->setGeometry(sitio);
  // Sized to the text, as laid out; a wider rendering of the face must not cut it.
  if (l->sizeHint().width() > sitio.width()) l->resize(l->sizeHint().width(), sitio.height());
  return l;
}

// The glassy blue of the group boxes: a light panel, its caption centred at the top.
const QString kEstiloGrupo = QStringLiteral(
    "QGroupBox { border: 1px solid #7da7d9; border-radius: 4px; margin-top: 0px; padding-top: 18px;"
    "  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f5f9fe, stop:1 #e1eefb); }"
    "QGroupBox::title { subcontrol-origin: border; subcontrol-position: top center; padding: 3px 6px;"
    "  color: #0b3d78; }");

}  // namespace

void TForm1::creaColumnaIzquierda() {
  dxGaugeControl1 = new GaugeArea(this);
  dxGaugeControl1->setGeometry(0, 8, 321, 385);
  dxGaugeControl1CircularScale1 = dxGaugeControl1->circularScale();
  dxGaugeControl1CircularScale1->setCaption(QStringLiteral("Mbps"));
  dxGaugeControl1DigitalScale1 = dxGaugeControl1->digitalScale();
  dxGaugeControl1DigitalScale1->setCaption(QStringLiteral("Kbps"));

  cxProgressBar1 = new TextProgressBar(this);
  cxProgressBar1->setGeometry(9, 415, 312, 36);
  cxProgressBar1->setText(QString::fromUtf8(textos::kProgresoCero));

  cxButton1 = new GlassButton(this);
  cxButton1->setGeometry(8, 457, 313, 57);
  cxButton1->setText(QStringLiteral("Seleccionar Test de Velocidad"));
  cxButton1->setPicture(arte(QStringLiteral("mapa")));

  // cxImageList1: 0 the dial (no run), 1 the cancel button (during a run), 2 the map (unused).
  cxButton2 = new GlassButton(this);
  cxButton2->setGeometry(8, 520, 313, 57);
  cxButton2->setText(QString::fromUtf8(textos::kComenzar));
  cxButton2->setImageList(
      {arte(QStringLiteral("velocimetro")), arte(QStringLiteral("cancelar")), arte(QStringLiteral("mapa"))});
  cxButton2->setImageIndex(0);

  lbl3 = etiqueta(this, QString::fromUtf8("CTRL+I para mostrar / ocultar panel de información ->"),
                  QRect(43, 589, 262, 13), fuenteTahoma(11, false, true));

  // The divider: a blue line along the left side of its box.
  dxBevel1 = new QWidget(this);
  dxBevel1->setGeometry(327, 8, 3, 594);
  dxBevel1->setStyleSheet(QStringLiteral("border-left: 1px solid #5b8fd0;"));
  dxBevel1->setAttribute(Qt::WA_StyledBackground);
}

void TForm1::creaColumnaDerecha() {
  pnl2 = new HeadingPanel(QString::fromUtf8("Gráfica de velocidad"), this);
  pnl2->setGeometry(336, 10, 353, 26);

  VrScope1 = new ScopeGraph(this);
  VrScope1->setGeometry(381, 50, 308, 122);
  VrScope1->setRange(0, 1000);
  Bevel1 = new QWidget(this);
  Bevel1->setGeometry(381, 50, 308, 122);
  Bevel1->setAttribute(Qt::WA_TransparentForMouseEvents);
  Bevel1->setAttribute(Qt::WA_StyledBackground);
  Bevel1->setStyleSheet(QStringLiteral("border: 1px solid #a0a0a0; background: transparent;"));

  const QFont negrita = fuenteTahoma(11, true);
  lbl1 = etiqueta(this, QStringLiteral("1000M"), QRect(336, 50, 38, 13), negrita);
  Label2 = etiqueta(this, QStringLiteral("750M"), QRect(336, 80, 31, 13), negrita);
  Label1 = etiqueta(this, QStringLiteral("500M"), QRect(336, 107, 31, 13), negrita);
  Label3 = etiqueta(this, QStringLiteral("250M"), QRect(336, 135, 31, 13), negrita);
  lbl2 = etiqueta(this, QStringLiteral("0 M"), QRect(336, 159, 20, 13), negrita);

  Panel1 = new HeadingPanel(QStringLiteral("Opciones del test de velocidad"), this);
  Panel1->setGeometry(336, 186, 353, 26);

  cxRadioGroup2 = new QGroupBox(QStringLiteral("Tipo de test de velocidad a realizar"), this);
  cxRadioGroup2->setGeometry(336, 218, 353, 98);
  cxRadioGroup2->setAlignment(Qt::AlignHCenter);
  cxRadioGroup2->setStyleSheet(kEstiloGrupo);
  // Set, not inherited: a style sheet on the box cuts the inheritance of the window's font.
  cxRadioGroup2->setFont(fuenteTahoma());
  cxRadioGroup2Item0 =
      new QRadioButton(QString::fromUtf8("Test de velocidad de una única descarga"), cxRadioGroup2);
  cxRadioGroup2Item0->setGeometry(12, 34, 335, 20);
  cxRadioGroup2Item1 = new QRadioButton(
      QString::fromUtf8("Test de velocidad multidescarga (5 descargas simultáneas)"), cxRadioGroup2);
  cxRadioGroup2Item1->setGeometry(12, 62, 335, 20);
  cxRadioGroup2Item0->setFont(fuenteTahoma());
  cxRadioGroup2Item1->setFont(fuenteTahoma());
  cxRadioGroup2Items = new QButtonGroup(this);
  cxRadioGroup2Items->addButton(cxRadioGroup2Item0, 0);
  cxRadioGroup2Items->addButton(cxRadioGroup2Item1, 1);
  cxRadioGroup2Item1->setChecked(true);

  Panel2 = new HeadingPanel(QString::fromUtf8("Información de cada hilo del test de velocidad"), this);
  Panel2->setGeometry(336, 338, 353, 26);

  creaGrupoHilos();
  creaLecturas();

  lbl4 = etiqueta(this, QString::fromUtf8("Versión 12.1.0.915 (Build 2021.29082021)"),
                  QRect(446, 566, 233, 13), negrita);
  LinkLabel1 = etiqueta(this, QString(), QRect(368, 585, 311, 17), negrita);
  LinkLabel1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The link's own target is never used: the handler opens the fixed address.
  LinkLabel1->setText(
      QStringLiteral("<a href=\"%1\" style=\"color:#0b5fc4\">%2</a>")
          .arg(QString::fromUtf8(kPaginaAutor), QString::fromUtf8(kCreditoAutor).toHtmlEscaped()));
  LinkLabel1->setTextFormat(Qt::RichText);
  LinkLabel1->setOpenExternalLinks(false);
  LinkLabel1->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  // Qt's own menu for a link ("Copy Link Location") is English: a right click on the link
  // brings up the window's menu instead.
  LinkLabel1->setContextMenuPolicy(Qt::NoContextMenu);
}

void TForm1::creaGrupoHilos() {
  cxGroupBox1 = new QGroupBox(QString::fromUtf8("Información sistema y test de velocidad"), this);
  cxGroupBox1->setGeometry(336, 370, 353, 136);
  cxGroupBox1->setAlignment(Qt::AlignHCenter);
  cxGroupBox1->setStyleSheet(kEstiloGrupo);
  cxGroupBox1->setFont(fuenteTahoma());

  const QPixmap velocimetro = arte(QStringLiteral("velocimetro_pequeno"));
  const QPoint imagenes[] = {{3, 24}, {171, 23}, {3, 57}, {171, 57}, {3, 89}};
  QLabel** destinoImagen[] = {&cxImage2, &cxImage3, &cxImage4, &cxImage5, &cxImage6};
  const QPoint lineas[] = {{45, 34}, {213, 34}, {45, 66}, {213, 66}, {45, 99}};
  QLabel** destinoLinea[] = {&cxLabel3, &cxLabel4, &cxLabel5, &cxLabel6, &cxLabel7};
  for (int i = 0; i < 5; ++i) {
    QLabel* imagen = new QLabel(cxGroupBox1);
    imagen->setPixmap(velocimetro);
    imagen->setGeometry(QRect(imagenes[i], QSize(32, 32)));
    *destinoImagen[i] = imagen;

    QLabel* linea = new BoldLabel(textoQt(textos::lineaReposo(i + 1)), cxGroupBox1);
    linea->setFont(fuenteTahoma(11, true));
    linea->move(lineas[i]);
    linea->adjustSize();
    *destinoLinea[i] = linea;
  }
}

void TForm1::nombraControles() {
  // Object names are the member names, so tests and tools can find controls by them.
  const std::pair<QObject*, const char*> nombres[] = {
      {dxGaugeControl1, "dxGaugeControl1"},
      {dxGaugeControl1CircularScale1, "dxGaugeControl1CircularScale1"},
      {dxGaugeControl1DigitalScale1, "dxGaugeControl1DigitalScale1"},
      {cxProgressBar1, "cxProgressBar1"},
      {cxButton1, "cxButton1"},
      {cxButton2, "cxButton2"},
      {lbl3, "lbl3"},
      {dxBevel1, "dxBevel1"},
      {pnl2, "pnl2"},
      {VrScope1, "VrScope1"},
      {Bevel1, "Bevel1"},
      {lbl1, "lbl1"},
      {Label2, "Label2"},
      {Label1, "Label1"},
      {Label3, "Label3"},
      {lbl2, "lbl2"},
      {Panel1, "Panel1"},
      {cxRadioGroup2, "cxRadioGroup2"},
      {Panel2, "Panel2"},
      {cxGroupBox1, "cxGroupBox1"},
      {cxImage2, "cxImage2"},
      {cxImage3, "cxImage3"},
      {cxImage4, "cxImage4"},
      {cxImage5, "cxImage5"},
      {cxImage6, "cxImage6"},
      {cxLabel3, "cxLabel3"},
      {cxLabel4, "cxLabel4"},
      {cxLabel5, "cxLabel5"},
      {cxLabel6, "cxLabel6"},
      {cxLabel7, "cxLabel7"},
      {lbl4, "lbl4"},
      {cxImage7, "cxImage7"},
      {lblSostenida, "lblSostenida"},
      {lblLatenciaReposo, "lblLatenciaReposo"},
      {lblLatenciaCarga, "lblLatenciaCarga"},
      {lblConfianza, "lblConfianza"},
      {chkExtendida, "chkExtendida"},
      {lblEnlace, "lblEnlace"},
      {LinkLabel1, "LinkLabel1"},
  };
  for (const auto& [control, nombre] : nombres) control->setObjectName(QString::fromUtf8(nombre));
}
