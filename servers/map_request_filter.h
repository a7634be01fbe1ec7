#pragma once
// Every request the map page makes passes here. The offline map needs nothing but the
// page's own resources; the hosted map (API key mode) also needs the map service's HTTPS
// hosts. Everything else is blocked, so the page can reach no other address.

#include <QWebEngineUrlRequestInterceptor>

class MapRequestFilter : public QWebEngineUrlRequestInterceptor {
 public:
  MapRequestFilter(bool mapServiceAllowed, QObject* parent = nullptr);
  void interceptRequest(QWebEngineUrlRequestInfo& info) override;

  static bool allows(const QUrl& url, bool mapServiceAllowed);
  static bool isMapServiceUrl(const QUrl& url);

 private:
  const bool mapServiceAllowed_;
};
