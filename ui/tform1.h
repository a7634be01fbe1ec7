#pragma once
// The main window: the gauge, the progress bar, the server and start/cancel buttons on the
// left; the information panel (bar graph, mode choice, one line per download, version and
// the maker's link) on the right, shown or hidden with Ctrl+I by widening the window.
//
// It is the view the run controller and the live readout drive, and it holds both. Controls
// keep their established names (cxButton2, pnl2, VrScope1 ...), which the handlers are named
// after. Everything here runs on the UI thread.

#include <QWidget>
#include <cstdint>
#include <functional>

#include "controlador_test.h"
#include "lectura_en_vivo.h"
#include "vista_test.h"

class QAction;
class QButtonGroup;
class QGroupBox;
class QCheckBox;
class QLabel;
class QRadioButton;
class QUrl;
class GaugeArea;
class GlassButton;
class HeadingPanel;
class NeedleGauge;
class ScopeGraph;
class SevenSegmentDisplay;
class TextProgressBar;
struct EstadoTest;
class EjecutorUi;

// The maker's home page, opened by the link, and the link's text.
inline constexpr const char* kPaginaAutor = "http://www.zarvel.example/";
inline constexpr const char* kCreditoAutor = "Creado por mirzal · Foro Zarvel de Malvedo";

class TForm1 : public QWidget, public VistaTest {
  Q_OBJECT
 public:
  TForm1(EstadoTest& estado, EjecutorUi& ejecutor, OpcionesRed opciones = {});
  ~TForm1() override;

  // The server map window, shown by the server button. It becomes this window's own: a
  // child window, deleted with it unless it goes first.
  void setVentanaMapa(QWidget* mapa);
  // Makes the map window when it is first needed: once this window has been painted (its
  // browser engine takes most of a second to start, and this window must not wait for it),
  // or at once if the server button is pressed before that. A factory that returns null
  // (the map cannot be had) is asked again at the next press, which says so meanwhile.
  void setFabricaMapa(std::function<QWidget*()> fabrica) { fabricaMapa_ = std::move(fabrica); }
  // How the link opens an address; the desktop's browser unless a test replaces it.
  void setAbreUrl(std::function<void(const QUrl&)> abre) { abreUrl_ = std::move(abre); }

  // Handlers. Key is a key code (73 is the letter I), Shift the modifiers held with it.
  void FormCreate(QObject* Sender);
  void FormActivate(QObject* Sender);
  void FormKeyDown(QObject* Sender, uint16_t& Key, Qt::KeyboardModifiers Shift);
  void dxGaugeControl1KeyDown(QObject* Sender, uint16_t& Key, Qt::KeyboardModifiers Shift);
  void cxRadioGroup2PropertiesChange(QObject* Sender);
  void LinkLabel1LinkClick(QObject* Sender, const QString& Link);
  void cxButton1Click(QObject* Sender);
  void cxButton2Click(QObject* Sender);
  void MuestraDatos() { lectura_.MuestraDatos(); }
  void VrScope1NeedData(QObject* Sender, int32_t Channel, int32_t& Value);

  // VistaTest.
  int modoTest() override;
  bool pruebaExtendida() override;
  void botonInicio(const std::string& caption, int imagen) override;
  void servidorHabilitado(bool habilitado) override;
  void modoHabilitado(bool habilitado) override;
  void gauge(float mbps) override;
  void display(const std::string& texto) override;
  void linea(int n, const std::string& texto) override;
  void progreso(double posicion) override;
  void textoProgreso(const std::string& texto) override;
  void graficaLimpia() override;
  void graficaEstiloBarras() override;
  void graficaActiva(bool activa) override;
  void mensaje(const Mensaje& m) override;
  void resultados(const ResultadoRun& r) override;
  void procesaUnEvento() override;

  // Ctrl+C and the context menu's "Copiar resultados": the last run's summary onto the
  // clipboard. Before the first run has ended it leaves the clipboard alone.
  void copiaResultados();

  // The controls, by their established names.
  GaugeArea* dxGaugeControl1;
  NeedleGauge* dxGaugeControl1CircularScale1;
  SevenSegmentDisplay* dxGaugeControl1DigitalScale1;
  TextProgressBar* cxProgressBar1;
  GlassButton* cxButton1;  // the server button
  GlassButton* cxButton2;  // the start/cancel button
  QLabel* lbl3;
  QWidget* dxBevel1;
  HeadingPanel* pnl2;
  ScopeGraph* VrScope1;
  QWidget* Bevel1;
  QLabel *lbl1, *Label2, *Label1, *Label3, *lbl2;
  HeadingPanel* Panel1;
  QGroupBox* cxRadioGroup2;
  QButtonGroup* cxRadioGroup2Items;
  QRadioButton *cxRadioGroup2Item0, *cxRadioGroup2Item1;
  HeadingPanel* Panel2;
  QGroupBox* cxGroupBox1;
  QLabel *cxImage2, *cxImage3, *cxImage4, *cxImage5, *cxImage6;
  QLabel *cxLabel3, *cxLabel4, *cxLabel5, *cxLabel6, *cxLabel7;
  QLabel* lbl4;
  QLabel* LinkLabel1;
  // The readings beyond the rate: the sustained rate in the per-download box's sixth cell,
  // the latencies below the box.
  QLabel* cxImage7;
  QLabel* lblSostenida;
  QLabel* lblLatenciaReposo;
  QLabel* lblLatenciaCarga;
  // The run's confidence, below the sustained rate in the sixth cell; and the extended
  // test's check box, between the mode choice and the box's heading.
  QLabel* lblConfianza;
  QCheckBox* chkExtendida;
  QLabel* lblEnlace;  // the local link, or the verdict on what limited the run
  QAction* accionCopiar;

 signals:
  // The window has been closed for good: the program ends.
  void cerrada();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void creaColumnaIzquierda();
  void creaColumnaDerecha();
  void creaGrupoHilos();
  void creaLecturas();
  void conecta();
  void nombraControles();
  void nombraAccesibles();
  void ponCaptionServidor();
  void alternaPanel(uint16_t Key, Qt::KeyboardModifiers Shift);
  void preparaMapa();

  EstadoTest& estado_;
  LecturaEnVivo lectura_;
  ControladorTest controlador_;
  QWidget* ventanaMapa_ = nullptr;
  std::function<QWidget*()> fabricaMapa_;
  bool mapaPedido_ = false;
  std::function<void(const QUrl&)> abreUrl_;
  // A close asked for during a run waits for the run's end.
  bool cerrarAlTerminar_ = false;
};
