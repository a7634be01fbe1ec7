// Shows the map window as the program would (with the real map page) for a screenshot or
// a look by hand. Once the map is built it prints one line per marker to stdout:
//   marker <index> <screen x> <screen y> <page x> <page y>
// the screen position of the pin's tip computed with mapPixel(), and the tip as the page
// drew it, then "window <x> <y> <width> <height>" (the client area on the screen) and
// "ready". It runs until it is killed.

#include <QApplication>
#include <QTimer>
#include <QWebEnginePage>
#include <cstdio>

#include "catalogo.h"
#include "estado_test.h"
#include "map_projection.h"
#include "map_view.h"
#include "tform2.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  EstadoTest estado;
  TForm2 form(estado);
  auto* mapa = static_cast<MapView*>(form.GMMap1());
  QObject::connect(mapa, &MapView::mapReady, &form, [&] {
    form.show();
    // Let the page take the window's size before measuring.
    QTimer::singleShot(800, &form, [&] {
      mapa->page()->runJavaScript(
          QStringLiteral("Array.from(document.querySelectorAll('.zarvel-marker')).map(e => {"
                         "const r = e.getBoundingClientRect(); return [r.left + r.width / 2, r.bottom]; })"),
          [&](const QVariant& r) {
            const QVariantList tips = r.toList();
            const QPoint origen = mapa->mapToGlobal(QPoint(0, 0));
            for (int i = 0; i < kNumServidores; ++i) {
              const QPointF p = mapPixel(servidores[i].latitud, servidores[i].longitud, servidores[0].latitud,
                                         servidores[0].longitud, 4, mapa->size());
              const QVariantList dom = tips.value(i).toList();
              std::printf("marker %d %.1f %.1f %.1f %.1f\n", i, origen.x() + p.x(), origen.y() + p.y(),
                          dom.value(0).toDouble(), dom.value(1).toDouble());
            }
            const QRect cliente(form.mapToGlobal(QPoint(0, 0)), form.size());
            std::printf("window %d %d %d %d\nready\n", cliente.x(), cliente.y(), cliente.width(),
                        cliente.height());
            std::fflush(stdout);
          });
    });
  });
  return app.exec();
}
