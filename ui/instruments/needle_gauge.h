#pragma once
// A round needle gauge, 0 to 1000, with a caption under the hub ("Mbps"). The needle jumps
// to each new value: no animation, so what is drawn is always the last value set.

#include <QString>
#include <QWidget>

class NeedleGauge : public QWidget {
  Q_OBJECT
 public:
  explicit NeedleGauge(QWidget* parent = nullptr);

  static constexpr double kMinimum = 0;
  static constexpr double kMaximum = 1000;

  // Values outside the range stop the needle at its ends.
  void setValue(double value);
  double value() const { return value_; }
  QSize sizeHint() const override { return QSize(295, 295); }

  void setCaption(const QString& caption);
  QString caption() const { return caption_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void paintDial(class QPainter& p) const;
  void paintNeedle(class QPainter& p) const;

  double value_ = kMinimum;
  QString caption_;
};
