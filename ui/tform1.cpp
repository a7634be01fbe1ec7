#include "tform1.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include "arte.h"
#include "caja_mensaje.h"
#include "estado_test.h"
#include "instruments/accesible_instrumentos.h"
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

namespace {
constexpr uint16_t kTeclaI = 73;
const QSize kComoDisenada(697, 610);  // the client area as laid out
}  // namespace

TForm1::TForm1(EstadoTest& estado, EjecutorUi& ejecutor, OpcionesRed opciones)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      estado_(estado),
      lectura_(estado, *this, opciones.reloj),
      controlador_(estado, *this, ejecutor, lectura_, std::move(opciones)),
      abreUrl_([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
  // Before any control exists: Qt keeps the first description it makes of an object.
  instalaAccesibilidad();
  setWindowTitle(QStringLiteral("Zarvel v12 - Test de Velocidad"));
  setWindowIcon(iconoVentana());
  setFont(fuenteTahoma());
  QPalette blanca = palette();
  blanca.setColor(QPalette::Window, Qt::white);
  setPalette(blanca);
  setAutoFillBackground(true);
  setFixedSize(kComoDisenada);

  creaColumnaIzquierda();
  creaColumnaDerecha();
  nombraControles();
  nombraAccesibles();
  conecta();
  dxGaugeControl1->setFocus();
  FormCreate(this);

  if (const QScreen* pantalla = screen()) {
    const QRect libre = pantalla->availableGeometry();
    move(libre.x() + (libre.width() - width()) / 2, libre.y() + (libre.height() - height()) / 2);
  }
}

TForm1::~TForm1() = default;

void TForm1::conecta() {
  connect(dxGaugeControl1, &GaugeArea::keyDown, this, [this](int tecla, Qt::KeyboardModifiers mods) {
    uint16_t Key = static_cast<uint16_t>(tecla);
    dxGaugeControl1KeyDown(dxGaugeControl1, Key, mods);
  });
  connect(cxRadioGroup2Items, &QButtonGroup::idToggled, this, [this](int, bool marcado) {
    if (marcado) cxRadioGroup2PropertiesChange(cxRadioGroup2);
  });
  connect(LinkLabel1, &QLabel::linkActivated, this,
          [this](const QString& enlace) { LinkLabel1LinkClick(LinkLabel1, enlace); });
  connect(cxButton1, &QAbstractButton::clicked, this, [this] { cxButton1Click(cxButton1); });
  connect(cxButton2, &QAbstractButton::clicked, this, [this] { cxButton2Click(cxButton2); });
  VrScope1->setNeedData([this](int32_t canal, int32_t& valor) { VrScope1NeedData(VrScope1, canal, valor); });
}

void TForm1::ponCaptionServidor() {
  cxButton1->setText(QStringLiteral("Seleccionar Test de Velocidad\n") + textoQt(estado_.descripciontest));
}

void TForm1::FormCreate(QObject*) {
  ponCaptionServidor();
  // Narrow: the information panel starts hidden. The width is the window's client width:
  // X gives no frame size before the window is mapped (and none at all without a window
  // manager), so the two toggle widths are taken without a frame.
  setFixedWidth(dxBevel1->x() + 5);
}

void TForm1::FormActivate(QObject*) {
  ponCaptionServidor();
}

void TForm1::FormKeyDown(QObject*, uint16_t& Key, Qt::KeyboardModifiers Shift) {
  alternaPanel(Key, Shift);
}

void TForm1::dxGaugeControl1KeyDown(QObject*, uint16_t& Key, Qt::KeyboardModifiers Shift) {
  alternaPanel(Key, Shift);
}

void TForm1::alternaPanel(uint16_t Key, Qt::KeyboardModifiers Shift) {
  const Qt::KeyboardModifiers mods = Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (Key != kTeclaI || mods != Qt::ControlModifier) return;
  const int W = width();
  const int S = pnl2->x() + pnl2->width() + 20;
  const int H = dxBevel1->x() + 5;
  if (W == S)
    setFixedWidth(H);
  else if (W == H)
    setFixedWidth(S);
}

void TForm1::cxRadioGroup2PropertiesChange(QObject*) {
  dxGaugeControl1->setFocus();
}

void TForm1::LinkLabel1LinkClick(QObject*, const QString&) {
  // Whether the desktop managed to open the page is not looked at.
  if (abreUrl_) abreUrl_(QUrl(QString::fromUtf8(kPaginaAutor)));
  dxGaugeControl1->setFocus();
}

void TForm1::setVentanaMapa(QWidget* mapa) {
  if (ventanaMapa_) ventanaMapa_->removeEventFilter(this);
  ventanaMapa_ = mapa;
  if (!ventanaMapa_) return;
  // This window's own, as a dialog is: transient for it, so it stays above it and has no
  // taskbar entry of its own. Not a child widget: a window holding a browser view that is
  // joined to this one once it is on screen turns this window's painting over to OpenGL
  // composition, and the parts the map window uncovers then stay unpainted.
  winId();
  ventanaMapa_->winId();
  ventanaMapa_->windowHandle()->setTransientParent(windowHandle());
  ventanaMapa_->installEventFilter(this);
}

bool TForm1::eventFilter(QObject* watched, QEvent* e) {
  // When the map window goes away the main window is the active one again, and its
  // activation names the newly confirmed server. Without a window manager nobody else
  // would hand the activation back.
  if (watched == ventanaMapa_ && e->type() == QEvent::Hide && isVisible()) activateWindow();
  return QWidget::eventFilter(watched, e);
}

void TForm1::preparaMapa() {
  if (ventanaMapa_ || !fabricaMapa_) return;
  setVentanaMapa(fabricaMapa_());
}

void TForm1::paintEvent(QPaintEvent* e) {
  QWidget::paintEvent(e);
  if (mapaPedido_) return;
  mapaPedido_ = true;
  // After this first paint has reached the screen: the map window's page then loads while
  // the user looks at this one.
  QTimer::singleShot(0, this, [this] { preparaMapa(); });
}

void TForm1::cxButton1Click(QObject*) {
  preparaMapa();
  if (!ventanaMapa_) {
    // The factory could not make it (the map's module is missing or damaged).
    if (fabricaMapa_) mensaje(textos::kSinMapa);
    return;
  }
  // Also when it is up already: a map window behind others would make the button look dead.
  ventanaMapa_->show();
  ventanaMapa_->raise();
  ventanaMapa_->activateWindow();
}

void TForm1::cxButton2Click(QObject*) {
  controlador_.cxButton2Click();
  // Only the outermost press returns with the run over.
  if (cerrarAlTerminar_ && !controlador_.ocupado()) {
    cerrarAlTerminar_ = false;
    close();
  }
}

void TForm1::VrScope1NeedData(QObject*, int32_t Channel, int32_t& Value) {
  lectura_.VrScope1NeedData(Channel, Value);
}

bool TForm1::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) FormActivate(this);
  return QWidget::event(e);
}

void TForm1::keyPressEvent(QKeyEvent* e) {
  // The window's own handler sees a key only when no control holds the focus; keys that a
  // focused control let through are not its business.
  if (focusWidget() == nullptr || focusWidget() == this) {
    uint16_t Key = static_cast<uint16_t>(e->key());
    FormKeyDown(this, Key, e->modifiers());
  }
  QWidget::keyPressEvent(e);
}

void TForm1::closeEvent(QCloseEvent* e) {
  if (controlador_.ocupado()) {
    // The run controller's loop is on the stack below: the window must outlive it. A check
    // of the server is given up at once; a run goes on to its closing message. The window
    // closes when the controller returns.
    cerrarAlTerminar_ = true;
    controlador_.abandona();
    e->ignore();
    return;
  }
  e->accept();
  emit cerrada();
}

int TForm1::modoTest() {
  return cxRadioGroup2Items->checkedId();
}

bool TForm1::pruebaExtendida() {
  return chkExtendida->isChecked();
}

void TForm1::botonInicio(const std::string& caption, int imagen) {
  cxButton2->setText(textoQt(caption));
  cxButton2->setImageIndex(imagen);
}

void TForm1::servidorHabilitado(bool habilitado) {
  cxButton1->setEnabled(habilitado);
}

void TForm1::modoHabilitado(bool habilitado) {
  cxRadioGroup2->setEnabled(habilitado);
  chkExtendida->setEnabled(habilitado);
}

void TForm1::gauge(float mbps) {
  dxGaugeControl1CircularScale1->setValue(mbps);
}

void TForm1::display(const std::string& texto) {
  dxGaugeControl1DigitalScale1->setText(textoQt(texto));
}

void TForm1::linea(int n, const std::string& texto) {
  QLabel* lineas[] = {cxLabel3, cxLabel4, cxLabel5, cxLabel6, cxLabel7};
  if (n < 1 || n > 5) return;
  lineas[n - 1]->setText(textoQt(texto));
  lineas[n - 1]->adjustSize();
}

void TForm1::progreso(double posicion) {
  cxProgressBar1->setPosition(posicion);
}

void TForm1::textoProgreso(const std::string& texto) {
  cxProgressBar1->setText(textoQt(texto));
}

void TForm1::graficaLimpia() {
  VrScope1->clear();
}

void TForm1::graficaEstiloBarras() {
  VrScope1->setStyle(ScopeGraph::Style::Bar);
}

void TForm1::graficaActiva(bool activa) {
  VrScope1->setActive(activa);
}

void TForm1::mensaje(const Mensaje& m) {
  muestraMensaje(m);
}

void TForm1::procesaUnEvento() {
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
