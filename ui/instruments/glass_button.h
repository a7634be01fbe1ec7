#pragma once
// A push button in a blue glassy look with a 32 x 32 picture at its left and a bold caption
// that wraps onto several lines (a "\n" breaks it). It never takes the focus. The picture
// is either set directly or chosen by index from an image list.

#include <QAbstractButton>
#include <QList>
#include <QPixmap>

class GlassButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit GlassButton(QWidget* parent = nullptr);

  static constexpr int kPicture = 32;

  QSize sizeHint() const override { return QSize(313, 57); }

  void setPicture(const QPixmap& picture);
  void setImageList(const QList<QPixmap>& images);
  void setImageIndex(int index);
  int imageIndex() const { return imageIndex_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QPixmap picture_;
  QList<QPixmap> images_;
  int imageIndex_ = -1;
  bool hover_ = false;
};
