#pragma once
// What a MapView draws: the initial view, the markers in index order, and the hosted map
// service's API key. The key is a secret: nothing here or in the view prints it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

struct MapMarker {
  double lat = 0;  // degrees north
  double lon = 0;  // degrees east
  QString title;
  QString infoHtml;  // the info window's content
};

struct MapConfig {
  double centerLat = 0;
  double centerLon = 0;
  int zoom = 4;
  QList<MapMarker> markers;
  // Empty: the offline map. Otherwise the hosted map, whose script comes from apiScriptUrl.
  QString apiKey;
  QUrl apiScriptUrl{QStringLiteral("https://maps.googleapis.com/maps/api/js")};
};

// The API key from ZARVEL_MAPS_API_KEY, read on the first call only. The variable is then
// removed from the environment so that the browser's helper processes do not inherit it.
QString mapsApiKeyFromEnvironment();

// The page's buildMap() argument: centre, zoom and markers as JSON (no key in it).
QByteArray mapConfigJson(const MapConfig& config);
