#include "arte.h"

#include <QPainter>
#include <QSvgRenderer>

QPixmap arte(const QString& nombre, int lado) {
  QSvgRenderer svg(QStringLiteral(":/art/") + nombre + QStringLiteral(".svg"));
  QPixmap pixmap(lado, lado);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  svg.render(&p);
  return pixmap;
}

QIcon iconoVentana() {
  QIcon icono;
  for (int lado : {16, 24, 32, 48, 64, 128, 256}) icono.addPixmap(arte(QStringLiteral("icono"), lado));
  return icono;
}
