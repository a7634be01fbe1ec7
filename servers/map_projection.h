#pragma once
// Where a point lands on the map view, in the map's own pixels: the standard Web Mercator
// of both map toolkits (256-pixel tiles, 2^zoom tiles around the world). For a marker
// this is the tip of its pin (anchor at the bottom centre of the 25 x 41 pin). Leaflet
// rounds the map's pixel origin and each marker's position, so a drawn marker may be up to
// a pixel off.

#include <QPointF>
#include <QSizeF>
#include <cmath>
#include <numbers>

inline QPointF mapPixel(double lat, double lon, double centerLat, double centerLon, int zoom, QSizeF size) {
  const double mundo = 256.0 * std::pow(2.0, zoom);  // px around the world
  const auto mercY = [](double l) {
    return std::log(std::tan(std::numbers::pi / 4 + l * std::numbers::pi / 360));
  };
  return {size.width() / 2 + (lon - centerLon) * mundo / 360,
          size.height() / 2 + (mercY(centerLat) - mercY(lat)) * mundo / (2 * std::numbers::pi)};
}
