#include "map_config.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtGlobal>

QString mapsApiKeyFromEnvironment() {
  static const QString key = [] {
    const QString value = qEnvironmentVariable("ZARVEL_MAPS_API_KEY").trimmed();
    qunsetenv("ZARVEL_MAPS_API_KEY");
    return value;
  }();
  return key;
}

QByteArray mapConfigJson(const MapConfig& config) {
  QJsonArray markers;
  for (const MapMarker& m : config.markers) {
    markers.append(QJsonObject{{QStringLiteral("lat"), m.lat},
                               {QStringLiteral("lon"), m.lon},
                               {QStringLiteral("title"), m.title},
                               {QStringLiteral("infoHtml"), m.infoHtml}});
  }
  const QJsonObject root{{QStringLiteral("center"), QJsonArray{config.centerLat, config.centerLon}},
                         {QStringLiteral("zoom"), config.zoom},
                         {QStringLiteral("markers"), markers}};
  return QJsonDocument(root).toJson(QJsonDocument::Compact);
}
