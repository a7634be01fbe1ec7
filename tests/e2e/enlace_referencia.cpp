// The reference look of the information panel's local link line: a main window, titled
// "Zarvel referencia", with its information panel shown and the readings of a run whose
// local link was as given, up until it is ended. The end-to-end tests crop that line and
// compare the program's own with it: drawn by the same window code, with the same fonts,
// in the same X server.
//
//   enlace_referencia INTERFAZ wifi|ethernet|otro TASA SEÑAL PICO
//
// TASA is the radio's kbit/s or the card's Mbit/s (-1 unknown), SEÑAL a % (-1 unknown),
// PICO the run's peak in kbit/s.
#include <QApplication>
#include <QTimer>
#include <cstdlib>

#include "ejecutor_qt.h"
#include "estado_test.h"
#include "instruments/tahoma.h"
#include "tform1.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 6) return 2;
  QApplication::setFont(fuenteTahoma());
  EstadoTest estado;
  EjecutorQt ejecutor;
  TForm1 form(estado, ejecutor);
  form.setWindowTitle(QStringLiteral("Zarvel referencia"));
  uint16_t teclaI = 73;
  form.FormKeyDown(&form, teclaI, Qt::ControlModifier);  // Ctrl+I: the information panel
  form.show();
  ResultadoRun r;
  r.maximaKbps = std::atoll(argv[5]);
  r.sostenidaKbps = r.maximaKbps;
  r.reposoMs = 1;
  r.cargaMs = 12;
  LecturaEnlace& e = r.enlace;
  e.medida = true;
  e.interfaz = argv[1];
  const std::string tipo = argv[2];
  const int64_t tasa = std::atoll(argv[3]);
  if (tipo == "wifi") {
    e.tipo = TipoEnlace::WiFi;
    e.wifiKbps = tasa;
  } else if (tipo == "ethernet") {
    e.tipo = TipoEnlace::Ethernet;
    e.ethernetMbps = tasa;
    e.duplex = Duplex::Completo;
  }
  e.senal = std::atoi(argv[4]);
  QTimer::singleShot(0, &form, [&form, r] { form.resultados(r); });
  return app.exec();
}
