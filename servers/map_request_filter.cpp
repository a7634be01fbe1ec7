#include "map_request_filter.h"

#include <QUrl>
#include <QWebEngineUrlRequestInfo>

MapRequestFilter::MapRequestFilter(bool mapServiceAllowed, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), mapServiceAllowed_(mapServiceAllowed) {}

void MapRequestFilter::interceptRequest(QWebEngineUrlRequestInfo& info) {
  info.block(!allows(info.requestUrl(), mapServiceAllowed_));
}

bool MapRequestFilter::allows(const QUrl& url, bool mapServiceAllowed) {
  const QString scheme = url.scheme();
  if (scheme == QLatin1String("qrc") || scheme == QLatin1String("data") || scheme == QLatin1String("blob")) {
    return true;
  }
  return mapServiceAllowed && isMapServiceUrl(url);
}

bool MapRequestFilter::isMapServiceUrl(const QUrl& url) {
  if (url.scheme() != QLatin1String("https")) return false;
  // The leading dot keeps look-alikes such as "evilgoogleapis.com" out.
  const QString host = url.host();  // already lower case
  for (const char* domain : {".googleapis.com", ".gstatic.com", ".google.com", ".googleusercontent.com"}) {
    if (host.endsWith(QLatin1String(domain))) return true;
  }
  return false;
}
