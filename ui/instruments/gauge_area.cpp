#include "gauge_area.h"

#include <QKeyEvent>
#include <algorithm>

#include "needle_gauge.h"
#include "seven_segment.h"

namespace {
// The circular scale: centre as shares of the area, side as a share of its width.
constexpr double kCircularX = 0.519, kCircularY = 0.454, kCircularSide = 0.919;
// The digital scale, anchored to the circular one: centre as shares of the circular scale's
// box, size as shares of its side.
constexpr double kDigitalX = 0.500, kDigitalY = 1.117, kDigitalW = 0.924, kDigitalH = 0.201;
}  // namespace

GaugeArea::GaugeArea(QWidget* parent)
    : QWidget(parent), circular_(new NeedleGauge(this)), digital_(new SevenSegmentDisplay(this)) {
  setFocusPolicy(Qt::StrongFocus);
  digital_->raise();
}

void GaugeArea::keyPressEvent(QKeyEvent* event) {
  emit keyDown(event->key(), event->modifiers());
  event->accept();
}

void GaugeArea::resizeEvent(QResizeEvent*) {
  const double side = width() * kCircularSide;
  const QRectF circle(width() * kCircularX - side / 2, height() * kCircularY - side / 2, side, side);
  circular_->setGeometry(circle.toRect());

  const double w = side * kDigitalW;
  const double h = side * kDigitalH;
  QRectF display(circle.left() + side * kDigitalX - w / 2, circle.top() + side * kDigitalY - h / 2, w, h);
  // Kept inside the area: the display must not be cut at the bottom.
  display.moveBottom(std::min(display.bottom(), height() - 1.0));
  digital_->setGeometry(display.toRect());
}
