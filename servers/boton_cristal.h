#pragma once
// A push button with a picture and a glassy blue face, the look of the map window's two
// buttons. It never takes the keyboard focus. Its caption may hold a carriage return,
// drawn as a line break, every line centred.

#include <QPushButton>

class BotonCristal : public QPushButton {
 public:
  explicit BotonCristal(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
