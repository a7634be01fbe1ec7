#pragma once
// The gauge area: a round needle scale with a seven-segment display anchored under it, laid
// out by factors of the area's size. The area can hold the focus; the keys it receives are
// passed on as keyDown events (the window decides what they mean).

#include <QWidget>

class NeedleGauge;
class SevenSegmentDisplay;

class GaugeArea : public QWidget {
  Q_OBJECT
 public:
  explicit GaugeArea(QWidget* parent = nullptr);

  QSize sizeHint() const override { return QSize(321, 385); }

  NeedleGauge* circularScale() const { return circular_; }
  SevenSegmentDisplay* digitalScale() const { return digital_; }

 signals:
  void keyDown(int key, Qt::KeyboardModifiers modifiers);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  NeedleGauge* circular_;
  SevenSegmentDisplay* digital_;
};
