#pragma once
// A ten-digit seven-segment display with a caption at its left ("Kbps"). It shows the text
// it is given; digits that do not fit are cut by the display itself.

#include <QString>
#include <QWidget>

class QLCDNumber;

class SevenSegmentDisplay : public QWidget {
  Q_OBJECT
 public:
  explicit SevenSegmentDisplay(QWidget* parent = nullptr);

  static constexpr int kDigits = 10;

  QSize sizeHint() const override { return QSize(272, 59); }

  void setText(const QString& text);
  QString text() const { return text_; }
  void setCaption(const QString& caption);
  QString caption() const { return caption_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLCDNumber* lcd_;
  QString text_;
  QString caption_;
};
