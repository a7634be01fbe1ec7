#pragma once
// The user in front of the program's message boxes, for the window tests: every period each
// visible box is handed to `lee` (to read it, or to act while it is up), then answered with
// its OK button. One tick at a time: a reader that spins the event loop (a context menu)
// is not entered again by the next tick.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

class ContestaCajas {
 public:
  explicit ContestaCajas(std::function<void(QMessageBox&)> lee = {}, int periodoMs = 20) : lee_(std::move(lee)) {
    QObject::connect(&sondeo_, &QTimer::timeout, [this] { sondea(); });
    sondeo_.start(periodoMs);
  }
  ContestaCajas(const ContestaCajas&) = delete;
  ContestaCajas& operator=(const ContestaCajas&) = delete;

 private:
  void sondea() {
    if (dentro_) return;
    dentro_ = true;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* caja = qobject_cast<QMessageBox*>(w);
      if (!caja || !caja->isVisible()) continue;
      if (lee_) lee_(*caja);
      caja->button(QMessageBox::Ok)->click();
    }
    dentro_ = false;
  }

  std::function<void(QMessageBox&)> lee_;
  QTimer sondeo_;
  bool dentro_ = false;
};
