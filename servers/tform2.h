#pragma once
// The server map window (Form2): a map with one marker per catalogue row, a confirm
// button and a cancel button. Created once, hidden, at program start; its map page starts
// loading at once. Confirm, cancel and the close box only hide it, so it is shown again
// exactly as the user left it.

#include <QWidget>
#include <memory>

#include "map_config.h"

class BotonCristal;
class QFrame;
struct EstadoTest;
class VistaMapa;

class TForm2 : public QWidget {
  Q_OBJECT

 public:
  // With the real map view (offline map, or the hosted one with ZARVEL_MAPS_API_KEY).
  explicit TForm2(EstadoTest& estado);
  // With the given map view (a stand-in in tests).
  TForm2(EstadoTest& estado, std::unique_ptr<VistaMapa> mapa);
  ~TForm2() override;

  // The window's handlers, run on the UI thread.
  void GMMarker1Click(int indice);
  void cxButton1Click();
  void cxButton2Click();
  void FormClose();
  void GMMap1AfterPageLoaded(bool first);

  VistaMapa* GMMap1() const { return GMMap1_.get(); }
  BotonCristal* cxButton1() const { return cxButton1_; }
  BotonCristal* cxButton2() const { return cxButton2_; }
  QFrame* Panel1() const { return Panel1_; }
  QWidget* wb1() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  EstadoTest& estado_;
  std::unique_ptr<VistaMapa> GMMap1_;
  QFrame* Panel1_ = nullptr;
  BotonCristal* cxButton1_ = nullptr;
  BotonCristal* cxButton2_ = nullptr;
};

// The map of the server catalogue: centred on row 0, zoom 4, one marker per row in index
// order, and the API key from the environment.
MapConfig configuracionMapa();
