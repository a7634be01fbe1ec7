#include "glass_button.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kMargin = 14;
}

GlassButton::GlassButton(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::NoFocus);
  QFont f = font();
  f.setBold(true);
  setFont(f);
}

void GlassButton::setPicture(const QPixmap& picture) {
  picture_ = picture;
  update();
}

void GlassButton::setImageList(const QList<QPixmap>& images) {
  images_ = images;
  setImageIndex(imageIndex_);
}

void GlassButton::setImageIndex(int index) {
  imageIndex_ = index;
  picture_ = index >= 0 && index < images_.size() ? images_[index] : QPixmap();
  update();
}

void GlassButton::enterEvent(QEnterEvent* event) {
  hover_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void GlassButton::leaveEvent(QEvent* event) {
  hover_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void GlassButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

  QColor top(0x6f, 0xb4, 0xec), middle(0x2a, 0x80, 0xd2), bottom(0x0e, 0x52, 0xa0);
  if (!isEnabled()) {
    top = QColor(0xe4, 0xe8, 0xec), middle = QColor(0xcf, 0xd5, 0xdb), bottom = QColor(0xb9, 0xc1, 0xc9);
  } else if (isDown()) {
    top = middle.darker(115), middle = bottom, bottom = bottom.darker(120);
  } else if (hover_) {
    top = top.lighter(108), middle = middle.lighter(112), bottom = bottom.lighter(112);
  }
  QLinearGradient glass(box.topLeft(), box.bottomLeft());
  glass.setColorAt(0, top);
  glass.setColorAt(0.49, middle);
  glass.setColorAt(0.51, middle.darker(108));
  glass.setColorAt(1, bottom);
  p.setPen(QPen(isEnabled() ? QColor(0x0d, 0x3f, 0x7a) : QColor(0x9a, 0xa4, 0xae), 1));
  p.setBrush(glass);
  p.drawRoundedRect(box, 5, 5);

  // The shine on the upper half.
  QLinearGradient shine(box.topLeft(), QPointF(box.left(), box.center().y()));
  shine.setColorAt(0, QColor(255, 255, 255, 150));
  shine.setColorAt(1, QColor(255, 255, 255, 30));
  p.setPen(Qt::NoPen);
  p.setBrush(shine);
  p.drawRoundedRect(box.adjusted(2, 2, -2, -box.height() / 2), 4, 4);

  const int shift = isDown() ? 1 : 0;
  const QRect pictureRect(kMargin + shift, (height() - kPicture) / 2 + shift, kPicture, kPicture);
  if (!picture_.isNull()) {
    if (!isEnabled()) p.setOpacity(0.45);
    p.drawPixmap(pictureRect, picture_);
    p.setOpacity(1);
  }

  const QRect textRect = rect().adjusted(pictureRect.right() + 8 + shift, 4 + shift, -8 + shift, -4 + shift);
  p.setFont(font());
  if (isEnabled()) {
    p.setPen(QColor(0x0b, 0x2d, 0x5c, 90));
    p.drawText(textRect.translated(0, 1), Qt::AlignCenter | Qt::TextWordWrap, text());
  }
  p.setPen(isEnabled() ? Qt::white : QColor(0x80, 0x88, 0x90));
  p.drawText(textRect, Qt::AlignCenter | Qt::TextWordWrap, text());
}
