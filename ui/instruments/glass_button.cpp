#include "glass_button.h"

#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// Deep face: picture inset and the gap before the caption.
constexpr int kDeepMargin = 14;
constexpr int kDeepGap = 8;
// Pale face: the same measures, laid out for the map window's wider buttons.
constexpr int kPaleMargin = 12;
constexpr int kPaleGap = 10;

}  // namespace

GlassButton::GlassButton(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::NoFocus);
  QFont f = font();
  f.setBold(true);
  setFont(f);
}

void GlassButton::setFace(Face face) {
  face_ = face;
  update();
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

QString GlassButton::caption() const {
  // Captions carried over from the server catalogue break their lines with a carriage return.
  QString t = text();
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t;
}

void GlassButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (face_ == Face::Pale) {
    paintPale(p);
  } else {
    paintDeep(p);
  }
}

void GlassButton::paintDeep(QPainter& p) {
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
  const QRect pictureRect(kDeepMargin + shift, (height() - kPicture) / 2 + shift, kPicture, kPicture);
  if (!picture_.isNull()) {
    if (!isEnabled()) p.setOpacity(0.45);
    p.drawPixmap(pictureRect, picture_);
    p.setOpacity(1);
  }

  const QRect textRect =
      rect().adjusted(pictureRect.right() + kDeepGap + shift, 4 + shift, -kDeepGap + shift, -4 + shift);
  const QString t = caption();
  p.setFont(font());
  if (isEnabled()) {
    p.setPen(QColor(0x0b, 0x2d, 0x5c, 90));
    p.drawText(textRect.translated(0, 1), Qt::AlignCenter | Qt::TextWordWrap, t);
  }
  p.setPen(isEnabled() ? Qt::white : QColor(0x80, 0x88, 0x90));
  p.drawText(textRect, Qt::AlignCenter | Qt::TextWordWrap, t);
}

void GlassButton::paintPale(QPainter& p) {
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const bool enabled = isEnabled();
  const bool down = isDown();

  // Two stacked gradients make the glass: a pale upper half over a deeper lower half,
  // brighter under the pointer, darker while pressed, grey when disabled.
  QColor top1(0xe8, 0xf3, 0xfd), top2(0xb4, 0xd5, 0xf4);
  QColor bottom1(0x6f, 0xa8, 0xe2), bottom2(0xa9, 0xd3, 0xfb);
  QColor edge(0x1d, 0x4f, 0x8a);
  if (!enabled) {
    top1 = QColor(0xf2, 0xf4, 0xf6), top2 = QColor(0xdc, 0xe1, 0xe6);
    bottom1 = QColor(0xc4, 0xcb, 0xd3), bottom2 = QColor(0xdf, 0xe4, 0xe9);
    edge = QColor(0x98, 0xa4, 0xb1);
  } else if (down) {
    top1 = top1.darker(112), top2 = top2.darker(115);
    bottom1 = bottom1.darker(118), bottom2 = bottom2.darker(112);
  } else if (hover_) {
    top1 = top1.lighter(104), top2 = top2.lighter(108);
    bottom1 = bottom1.lighter(112), bottom2 = bottom2.lighter(108);
  }

  QPainterPath outline;
  outline.addRoundedRect(box, 5, 5);
  const qreal cut = 0.48;
  QLinearGradient glass(box.topLeft(), box.bottomLeft());
  glass.setColorAt(0, top1);
  glass.setColorAt(cut, top2);
  glass.setColorAt(cut + 0.001, bottom1);
  glass.setColorAt(1, bottom2);
  p.fillPath(outline, glass);
  p.setPen(QPen(edge, 1));
  p.drawPath(outline);
  // Inner highlight line along the top edge.
  p.setPen(QPen(QColor(255, 255, 255, enabled ? 170 : 120), 1));
  p.drawLine(QPointF(box.left() + 5, box.top() + 1.5), QPointF(box.right() - 5, box.top() + 1.5));

  const QRect pictureRect(kPaleMargin, (height() - kPicture) / 2, kPicture, kPicture);
  if (!picture_.isNull()) {
    // The style's greyed picture, as a disabled tool button shows it.
    QIcon(picture_).paint(&p, pictureRect, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
  }

  const int left = pictureRect.right() + 1 + kPaleGap;
  const QRect textRect(left, 0, width() - left - kPaleGap, height());
  p.setFont(font());
  p.setPen(enabled ? QColor(0x0b, 0x2a, 0x4a) : QColor(0x7d, 0x87, 0x92));
  p.drawText(textRect.translated(down ? 1 : 0, down ? 1 : 0), Qt::AlignCenter | Qt::TextWordWrap, caption());
}
