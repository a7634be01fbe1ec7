#pragma once
// A flat progress bar, 0 to 100, that shows a text of its own instead of a percentage.

#include <QString>
#include <QWidget>

class TextProgressBar : public QWidget {
  Q_OBJECT
 public:
  explicit TextProgressBar(QWidget* parent = nullptr);

  QSize sizeHint() const override { return QSize(312, 36); }

  // Positions outside 0 to 100 are held at the ends.
  void setPosition(double position);
  double position() const { return position_; }
  void setText(const QString& text);
  QString text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double position_ = 0;
  QString text_;
};
