#include "boton_cristal.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kMargen = 12;      // px, between the face's left edge and the picture
constexpr int kHuecoTexto = 10;  // px, between the picture and the caption's area

}  // namespace

BotonCristal::BotonCristal(QWidget* parent) : QPushButton(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
  setIconSize(QSize(32, 32));
}

void BotonCristal::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF cara = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const bool activo = isEnabled();
  const bool pulsado = isDown();
  const bool encima = activo && underMouse();

  // Two stacked gradients make the glass: a pale upper half over a deeper lower half,
  // brighter under the pointer, darker while pressed, grey when disabled.
  QColor arriba1(0xe8, 0xf3, 0xfd), arriba2(0xb4, 0xd5, 0xf4);
  QColor abajo1(0x6f, 0xa8, 0xe2), abajo2(0xa9, 0xd3, 0xfb);
  QColor borde(0x1d, 0x4f, 0x8a);
  if (!activo) {
    arriba1 = QColor(0xf2, 0xf4, 0xf6), arriba2 = QColor(0xdc, 0xe1, 0xe6);
    abajo1 = QColor(0xc4, 0xcb, 0xd3), abajo2 = QColor(0xdf, 0xe4, 0xe9);
    borde = QColor(0x98, 0xa4, 0xb1);
  } else if (pulsado) {
    arriba1 = arriba1.darker(112), arriba2 = arriba2.darker(115);
    abajo1 = abajo1.darker(118), abajo2 = abajo2.darker(112);
  } else if (encima) {
    arriba1 = arriba1.lighter(104), arriba2 = arriba2.lighter(108);
    abajo1 = abajo1.lighter(112), abajo2 = abajo2.lighter(108);
  }

  QPainterPath contorno;
  contorno.addRoundedRect(cara, 5, 5);
  const qreal mitad = cara.top() + cara.height() * 0.48;
  QLinearGradient g(cara.topLeft(), cara.bottomLeft());
  const qreal corte = (mitad - cara.top()) / cara.height();
  g.setColorAt(0, arriba1);
  g.setColorAt(corte, arriba2);
  g.setColorAt(corte + 0.001, abajo1);
  g.setColorAt(1, abajo2);
  p.fillPath(contorno, g);
  p.setPen(QPen(borde, 1));
  p.drawPath(contorno);
  // Inner highlight line along the top edge.
  p.setPen(QPen(QColor(255, 255, 255, activo ? 170 : 120), 1));
  p.drawLine(QPointF(cara.left() + 5, cara.top() + 1.5), QPointF(cara.right() - 5, cara.top() + 1.5));

  const QSize tam = iconSize();
  const QRect foto(kMargen, (height() - tam.height()) / 2, tam.width(), tam.height());
  if (!icon().isNull()) {
    icon().paint(&p, foto, Qt::AlignCenter, activo ? QIcon::Normal : QIcon::Disabled);
  }

  QString texto = text();
  texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  const int izquierda = foto.right() + 1 + kHuecoTexto;
  const QRect zona(izquierda, 0, width() - izquierda - kHuecoTexto, height());
  p.setFont(font());
  p.setPen(activo ? QColor(0x0b, 0x2a, 0x4a) : QColor(0x7d, 0x87, 0x92));
  p.drawText(zona.translated(pulsado ? 1 : 0, pulsado ? 1 : 0), Qt::AlignCenter, texto);
}
